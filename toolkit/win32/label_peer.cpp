// The Win32 backend's label:
// - a STATIC without access keys (SS_NOPREFIX), aligned left, right or centred; word wrap as
//   the layout says (a left-aligned label that does not wrap is SS_LEFTNOWORDWRAP);
// - a label that sizes itself to its text keeps its anchored edge: the right edge for a
//   right-justified one, whose number then never moves away from the word beside it;
// - drawn on the form's colour in the font's colour (red warning, grey credit line).
#include <algorithm>

#include "toolkit/core/static.h"
#include "toolkit/win32/appearance.h"
#include "toolkit/win32/backend.h"
#include "toolkit/win32/peers.h"

namespace tk::win32 {

namespace {

DWORD AlignmentStyle(const TLabel& label) {
  switch (label.Alignment()) {
    case TAlignment::RightJustify:
      return SS_RIGHT;
    case TAlignment::Center:
      return SS_CENTER;
    case TAlignment::LeftJustify:
      break;
  }
  return label.WordWrap() ? SS_LEFT : SS_LEFTNOWORDWRAP;
}

// The static control drops a last narrow character (the colon of "after:") when its text
// fills the window to the pixel, as Wine draws it; a label sized to its text keeps this room.
constexpr int kTextSlack = 2;

class LabelPeer final : public ChildWindow {
 public:
  LabelPeer(TLabel& label, FormWindow& form) : ChildWindow(label, form), label_(label) {
    Create("STATIC", SS_NOPREFIX | AlignmentStyle(label));
    MirrorAll();
  }

  HBRUSH Colors(HDC dc) override {
    SetBkMode(dc, TRANSPARENT);
    return ChildWindow::Colors(dc);
  }

 protected:
  bool UpdateOwn(TProperty property) override {
    switch (property) {
      case TProperty::Caption:
        SetWindowTextA(handle_, label_.Caption().c_str());
        RequestBounds();
        return true;
      case TProperty::Font:
        SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(form_.Backend().Look().Font(label_.Font())), TRUE);
        RequestBounds();
        return true;
      default:
        return false;
    }
  }

  void ApplyBounds() override {
    TRect bounds = label_.Bounds();
    if (label_.AutoSize() && !label_.WordWrap()) {
      const SIZE text = TextSize();
      const int right = bounds.Left + bounds.Width;
      bounds.Width = text.cx + kTextSlack;
      bounds.Height = std::max(bounds.Height, static_cast<int>(text.cy));
      if (label_.Alignment() == TAlignment::RightJustify) bounds.Left = right - bounds.Width;
    }
    SetWindowPos(handle_, nullptr, bounds.Left, bounds.Top, bounds.Width, bounds.Height, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(handle_, nullptr, TRUE);
  }

 private:
  // Measured by DrawText, the way the static control draws its text.
  SIZE TextSize() const {
    HDC dc = GetDC(handle_);
    HGDIOBJ previous = SelectObject(dc, form_.Backend().Look().Font(label_.Font()));
    const std::string& text = label_.Caption();
    RECT area{0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &area,
              DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, previous);
    ReleaseDC(handle_, dc);
    return {area.right - area.left, area.bottom - area.top};
  }

  TLabel& label_;
};

}  // namespace

std::unique_ptr<ControlPeer> MakeLabelPeer(TControl& control, FormWindow& form) {
  return std::make_unique<LabelPeer>(static_cast<TLabel&>(control), form);
}

}  // namespace tk::win32
