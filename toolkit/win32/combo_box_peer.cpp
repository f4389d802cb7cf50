// The Win32 backend's drop-down list:
// - a COMBOBOX with CBS_DROPDOWNLIST (the user picks, cannot type); its window is as tall as
//   the closed box plus DropDownCount rows, which is how the system sizes the open list;
// - the items and the selection mirrored from the core (CB_SETCURSEL sends no notification);
// - CBN_SELCHANGE reported as the user's pick;
// - while the list is open its keys (Enter, Escape, arrows) belong to the list.
#include <algorithm>

#include "toolkit/core/combo_box.h"
#include "toolkit/win32/backend.h"
#include "toolkit/win32/peers.h"

namespace tk::win32 {

namespace {

class ComboBoxPeer final : public ChildWindow {
 public:
  ComboBoxPeer(TComboBox& combo, FormWindow& form) : ChildWindow(combo, form), combo_(combo) {
    Create("COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
    MirrorAll();
  }

  void Command(WORD code) override {
    if (code != CBN_SELCHANGE) return;
    combo_.UserSelected(static_cast<int>(SendMessageA(handle_, CB_GETCURSEL, 0, 0)));
  }

  bool KeepsKeys() const override { return SendMessageA(handle_, CB_GETDROPPEDSTATE, 0, 0) != FALSE; }

 protected:
  bool UpdateOwn(TProperty property) override {
    switch (property) {
      case TProperty::Items:
        SendMessageA(handle_, CB_RESETCONTENT, 0, 0);
        for (const std::string& item : combo_.Items())
          SendMessageA(handle_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
        RequestBounds();
        [[fallthrough]];
      case TProperty::ItemIndex:
        SendMessageA(handle_, CB_SETCURSEL, static_cast<WPARAM>(combo_.ItemIndex()), 0);
        return true;
      case TProperty::Caption:
        return true;  // a list-only box shows its selection, not a text of its own
      default:
        return false;
    }
  }

  void ApplyBounds() override {
    const TRect& bounds = combo_.Bounds();
    // The closed box keeps the layout's height: the selection field is the rest of it.
    SendMessageA(handle_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), std::max(1, bounds.Height - 6));
    const auto rowHeight = static_cast<int>(SendMessageA(handle_, CB_GETITEMHEIGHT, 0, 0));
    const int rows = std::max(1, std::min(combo_.DropDownCount(), static_cast<int>(combo_.Items().size())));
    SetWindowPos(handle_, nullptr, bounds.Left, bounds.Top, bounds.Width, bounds.Height + rows * rowHeight + 2,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }

 private:
  TComboBox& combo_;
};

}  // namespace

std::unique_ptr<ControlPeer> MakeComboBoxPeer(TControl& control, FormWindow& form) {
  return std::make_unique<ComboBoxPeer>(static_cast<TComboBox&>(control), form);
}

}  // namespace tk::win32
