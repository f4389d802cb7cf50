// The Win32 backend's buttons:
// - the push button: a BUTTON whose default-button frame (BS_DEFPUSHBUTTON) the form sets
//   from the core's Default property and focus; BN_CLICKED reported as the user's click;
// - the check box: a BUTTON with BS_CHECKBOX, which never ticks itself: the click is
//   reported, and the core's Checked is what the box shows;
// - both transparent on the form's colour.
#include "toolkit/core/buttons.h"
#include "toolkit/win32/backend.h"
#include "toolkit/win32/peers.h"

namespace tk::win32 {

namespace {

class ButtonPeer final : public ChildWindow {
 public:
  ButtonPeer(TButton& button, FormWindow& form) : ChildWindow(button, form) {
    Create("BUTTON", WS_TABSTOP | (button.Default() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON));
    MirrorAll();
  }

  void Command(WORD code) override {
    if (code == BN_CLICKED) control_.UserClick();
  }

 protected:
  bool UpdateOwn(TProperty property) override {
    if (property != TProperty::Default) return false;
    form_.RefreshDefaultButtons();
    return true;
  }
};

class CheckBoxPeer final : public ChildWindow {
 public:
  CheckBoxPeer(TCheckBox& box, FormWindow& form) : ChildWindow(box, form), box_(box) {
    Create("BUTTON", WS_TABSTOP | BS_CHECKBOX);
    MirrorAll();
  }

  void Command(WORD code) override {
    if (code == BN_CLICKED) control_.UserClick();
  }

  HBRUSH Colors(HDC dc) override {
    SetBkMode(dc, TRANSPARENT);
    return ChildWindow::Colors(dc);
  }

 protected:
  bool UpdateOwn(TProperty property) override {
    if (property != TProperty::Checked) return false;
    SendMessageA(handle_, BM_SETCHECK, box_.Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
    return true;
  }

 private:
  TCheckBox& box_;
};

}  // namespace

std::unique_ptr<ControlPeer> MakeButtonPeer(TControl& control, FormWindow& form) {
  return std::make_unique<ButtonPeer>(static_cast<TButton&>(control), form);
}

std::unique_ptr<ControlPeer> MakeCheckBoxPeer(TControl& control, FormWindow& form) {
  return std::make_unique<CheckBoxPeer>(static_cast<TCheckBox&>(control), form);
}

}  // namespace tk::win32
