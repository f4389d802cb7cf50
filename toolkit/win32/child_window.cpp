// The Win32 backend's control windows (the base every windowed control shares) and the
// controls without a window:
// - a child window of the form, mirrored from the core: font, text, enabled state, then its
//   bounds once and its visibility (a control of a form not yet shown is created visible);
// - subclassed (its window procedure replaced, the native one called after ours), so a mouse
//   click reports the focus to the core before the native control takes it
//   (TForm::FocusControl with the Mouse reason), and a focus change redraws the default-button
//   frames;
// - the colours of WM_CTLCOLOR*: the font's colour on the control's colour;
// - graphic controls (bevels, the picture) invalidate their part of the form, which paints them.
#include <stdexcept>

#include "toolkit/core/application.h"
#include "toolkit/win32/appearance.h"
#include "toolkit/win32/backend.h"
#include "toolkit/win32/peers.h"
#include "toolkit/win32/window_map.h"

namespace tk::win32 {

ChildWindow::ChildWindow(TControl& control, FormWindow& form) : control_(control), form_(form) {}

ChildWindow::~ChildWindow() {
  if (handle_ == nullptr) return;
  // The core's control is going: nothing the window still sends may reach it.
  SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(native_));
  WindowMap<ChildWindow>::Remove(handle_);
  ForgetWindowName(handle_, name_);
  DestroyWindow(handle_);
}

void ChildWindow::Create(const char* windowClass, DWORD style, DWORD exStyle) {
  // A control of a form not shown yet is made visible at once: showing it afterwards would be
  // one more round of messages for each control before the form's first showing.
  if (control_.Visible() && !IsWindowVisible(form_.Handle())) style |= WS_VISIBLE;
  handle_ = CreateWindowExA(exStyle, windowClass, "", WS_CHILD | WS_CLIPSIBLINGS | style, 0, 0, 0, 0, form_.Handle(),
                            nullptr, form_.Backend().Module(), nullptr);
  if (handle_ == nullptr) throw std::runtime_error("cannot create the window of " + control_.Name());
  WindowMap<ChildWindow>::Add(handle_, this);
  name_ = NameWindow(handle_, control_.Name());
  // The Unicode procedure, as the common controls' windows are Unicode: messages reach us and
  // the native procedure without a round trip through the ANSI code page.
  native_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ChildWindow::WindowProcedure)));
}

ChildWindow* ChildWindow::FromHandle(HWND window) { return WindowMap<ChildWindow>::Find(window); }

void ChildWindow::MirrorAll() {
  // The bounds once, after what decides them; shown last, once everything else is in place.
  mirroringAll_ = true;
  boundsRequested_ = false;
  for (TProperty property : {TProperty::Font, TProperty::Bounds, TProperty::Items, TProperty::Caption,
                             TProperty::ItemIndex, TProperty::Selection, TProperty::ReadOnly, TProperty::Checked,
                             TProperty::Default, TProperty::Color, TProperty::Picture, TProperty::Enabled})
    Update(property);
  mirroringAll_ = false;
  if (boundsRequested_) ApplyBounds();
  Update(TProperty::Visible);
}

void ChildWindow::RequestBounds() {
  if (mirroringAll_)
    boundsRequested_ = true;
  else
    ApplyBounds();
}

void ChildWindow::Update(TProperty property) {
  if (UpdateOwn(property)) return;
  switch (property) {
    case TProperty::Bounds:
      RequestBounds();
      break;
    case TProperty::Visible:
      if (((GetWindowLongA(handle_, GWL_STYLE) & WS_VISIBLE) != 0) != control_.Visible())
        ShowWindow(handle_, control_.Visible() ? SW_SHOWNA : SW_HIDE);
      break;
    case TProperty::Enabled:
      EnableWindow(handle_, control_.Enabled());
      break;
    case TProperty::Caption:
      SetWindowTextA(handle_, control_.Caption().c_str());
      break;
    case TProperty::Font:
      SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(form_.Backend().Look().Font(control_.Font())), TRUE);
      break;
    case TProperty::Color:
      InvalidateRect(handle_, nullptr, TRUE);
      break;
    default:
      break;
  }
}

void ChildWindow::ApplyBounds() {
  const TRect& bounds = control_.Bounds();
  SetWindowPos(handle_, nullptr, bounds.Left, bounds.Top, bounds.Width, bounds.Height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void ChildWindow::Focus() { form_.Backend().SetNativeFocus(handle_); }

HBRUSH ChildWindow::Colors(HDC dc) {
  SetTextColor(dc, Appearance::Color(control_.Font().Color));
  SetBkColor(dc, Appearance::Color(control_.Color()));
  return form_.Backend().Look().Brush(control_.Color());
}

void ChildWindow::ReportMouseFocus() {
  auto* control = dynamic_cast<TWinControl*>(&control_);
  const TForm& form = form_.Form();
  if (control == nullptr || !control->CanFocus() || control->Focused() || !form.Enabled() || !form.Visible()) return;
  Guarded([this, control] { form_.Form().FocusControl(control, TFocusReason::Mouse); });
}

LRESULT ChildWindow::Subclassed(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      ReportMouseFocus();
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      const LRESULT result = Native(message, wParam, lParam);
      form_.RefreshDefaultButtons();
      return result;
    }
    default:
      break;
  }
  return Native(message, wParam, lParam);
}

LRESULT ChildWindow::Native(UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(native_, handle_, message, wParam, lParam);
}

LRESULT CALLBACK ChildWindow::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ChildWindow* self = FromHandle(window);
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  const LRESULT result = self->Subclassed(message, wParam, lParam);
  // A handle may be reused once its window is gone.
  if (message == WM_NCDESTROY) WindowMap<ChildWindow>::Remove(window);
  // Input sent from another thread may have changed what a waiting loop checks.
  if (InSendMessage()) self->form_.Backend().Wake();
  return result;
}

GraphicControl::GraphicControl(TControl& control, FormWindow& form) : control_(control), form_(form) {}

void GraphicControl::Update(TProperty) { Invalidate(); }

void GraphicControl::Invalidate() {
  // Both where it was and where it is now.
  InvalidateRect(form_.Handle(), &painted_, TRUE);
  const TRect& bounds = control_.Bounds();
  painted_ = {bounds.Left, bounds.Top, bounds.Left + bounds.Width, bounds.Top + bounds.Height};
  InvalidateRect(form_.Handle(), &painted_, TRUE);
}

}  // namespace tk::win32
