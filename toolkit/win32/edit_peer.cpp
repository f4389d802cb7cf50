// The Win32 backend's edit field:
// - a single-line EDIT with a sunken border that scrolls sideways (ES_AUTOHSCROLL);
// - MaxLength as EM_LIMITTEXT, which limits typing only: a longer text from code (WM_SETTEXT)
//   is shown whole, as the core needs;
// - read-only and the selection mirrored from the core;
// - EN_CHANGE reported as the user's edit with the caret, except the one the core's own
//   assignment causes; moving the caret or the selection by mouse or keys is reported too,
//   so the core's select-all on the next focus is never mistaken for "no change".
#include "toolkit/core/edit.h"
#include "toolkit/win32/appearance.h"
#include "toolkit/win32/backend.h"
#include "toolkit/win32/peers.h"

namespace tk::win32 {

namespace {

class EditPeer final : public ChildWindow {
 public:
  EditPeer(TEdit& edit, FormWindow& form) : ChildWindow(edit, form), edit_(edit) {
    Create("EDIT", WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
    if (edit_.MaxLength() > 0) SendMessageA(handle_, EM_LIMITTEXT, static_cast<WPARAM>(edit_.MaxLength()), 0);
    MirrorAll();
  }

  void Command(WORD code) override {
    if (code != EN_CHANGE || assigning_) return;
    const auto [start, length] = NativeSelection();
    edit_.UserEdited(NativeText(), start, length);
  }

  HBRUSH Colors(HDC dc) override {
    // Read-only fields ask with WM_CTLCOLORSTATIC; they keep the field's own colour.
    SetTextColor(dc, Appearance::Color(control_.Font().Color));
    SetBkColor(dc, Appearance::Color(control_.Color()));
    return form_.Backend().Look().Brush(control_.Color());
  }

 protected:
  bool UpdateOwn(TProperty property) override {
    switch (property) {
      case TProperty::Caption:
        if (NativeText() != edit_.Text()) {
          assigning_ = true;
          SetWindowTextA(handle_, edit_.Text().c_str());
          assigning_ = false;
        }
        ApplySelection();
        return true;
      case TProperty::Selection:
        ApplySelection();
        return true;
      case TProperty::ReadOnly:
        SendMessageA(handle_, EM_SETREADONLY, edit_.ReadOnly() ? TRUE : FALSE, 0);
        return true;
      default:
        return false;
    }
  }

  LRESULT Subclassed(UINT message, WPARAM wParam, LPARAM lParam) override {
    const LRESULT result = ChildWindow::Subclassed(message, wParam, lParam);
    switch (message) {
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_LBUTTONDBLCLK:
      case WM_MOUSEMOVE:
      case WM_KEYDOWN:
      case WM_KEYUP:
      case WM_CHAR:
        ReportSelection();
        break;
      default:
        break;
    }
    return result;
  }

 private:
  std::string NativeText() const {
    const int length = GetWindowTextLengthA(handle_);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const int copied = GetWindowTextA(handle_, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
  }

  std::pair<int, int> NativeSelection() const {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(handle_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {static_cast<int>(start), static_cast<int>(end - start)};
  }

  void ApplySelection() {
    const auto [start, length] = NativeSelection();
    if (start == edit_.SelStart() && length == edit_.SelLength()) return;
    SendMessageA(handle_, EM_SETSEL, static_cast<WPARAM>(edit_.SelStart()),
                 static_cast<LPARAM>(edit_.SelStart() + edit_.SelLength()));
  }

  void ReportSelection() {
    const auto [start, length] = NativeSelection();
    if (start != edit_.SelStart() || length != edit_.SelLength()) edit_.UserSelected(start, length);
  }

  TEdit& edit_;
  bool assigning_ = false;
};

}  // namespace

std::unique_ptr<ControlPeer> MakeEditPeer(TControl& control, FormWindow& form) {
  return std::make_unique<EditPeer>(static_cast<TEdit&>(control), form);
}

}  // namespace tk::win32
