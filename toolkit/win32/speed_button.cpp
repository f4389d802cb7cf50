// The Win32 backend's flat speed button:
// - a window class of its own, "TSpeedButton", that draws its caption centred on the form's
//   colour, with a raised frame only while the mouse is over it (Flat) and a sunken one while
//   pressed;
// - it never takes the keyboard focus: no tab stop, and a click neither focuses it nor moves
//   the focus away from where it is; the click is reported when the button is released over
//   it (BM_CLICK clicks it as well, for tools driving the program).
#include "toolkit/core/buttons.h"
#include "toolkit/win32/appearance.h"
#include "toolkit/win32/backend.h"
#include "toolkit/win32/peers.h"

namespace tk::win32 {

namespace {

constexpr const char* kClassName = "TSpeedButton";

class SpeedButtonPeer final : public ChildWindow {
 public:
  SpeedButtonPeer(TSpeedButton& button, FormWindow& form) : ChildWindow(button, form), button_(button) {
    Create(kClassName, 0);
    MirrorAll();
  }

 protected:
  bool UpdateOwn(TProperty property) override {
    if (property == TProperty::Caption) {
      SetWindowTextA(handle_, button_.Caption().c_str());
      InvalidateRect(handle_, nullptr, TRUE);
      return true;
    }
    if (property == TProperty::Enabled || property == TProperty::Font) InvalidateRect(handle_, nullptr, TRUE);
    return false;
  }

  LRESULT Subclassed(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_PAINT:
        Paint();
        return 0;
      case WM_ERASEBKGND:
        return 1;
      case WM_MOUSEMOVE:
        if (!hot_) {
          hot_ = true;
          TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, handle_, 0};
          TrackMouseEvent(&track);
          InvalidateRect(handle_, nullptr, TRUE);
        }
        if (GetCapture() == handle_) SetPressed(Inside(lParam));
        return 0;
      case WM_MOUSELEAVE:
        hot_ = false;
        InvalidateRect(handle_, nullptr, TRUE);
        return 0;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        SetCapture(handle_);
        SetPressed(true);
        return 0;
      case WM_LBUTTONUP:
        if (GetCapture() == handle_) {
          const bool click = pressed_;
          ReleaseCapture();  // WM_CAPTURECHANGED clears the pressed look
          if (click) control_.UserClick();
        }
        return 0;
      case WM_CAPTURECHANGED:
        SetPressed(false);
        return 0;
      case BM_CLICK:
        control_.UserClick();
        return 0;
      default:
        return Native(message, wParam, lParam);
    }
  }

 private:
  bool Inside(LPARAM lParam) const {
    RECT client{};
    GetClientRect(handle_, &client);
    const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    return PtInRect(&client, point) != FALSE;
  }

  void SetPressed(bool pressed) {
    if (pressed == pressed_) return;
    pressed_ = pressed;
    InvalidateRect(handle_, nullptr, TRUE);
  }

  void Paint() {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(handle_, &paint);
    RECT client{};
    GetClientRect(handle_, &client);
    Appearance& look = form_.Backend().Look();
    FillRect(dc, &client, look.Brush(button_.Color()));
    if (pressed_)
      DrawEdge(dc, &client, BDR_SUNKENOUTER, BF_RECT);
    else if (hot_ || !button_.Flat())
      DrawEdge(dc, &client, BDR_RAISEDINNER, BF_RECT);
    HGDIOBJ previous = SelectObject(dc, look.Font(button_.Font()));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, button_.Enabled() ? Appearance::Color(button_.Font().Color) : GetSysColor(COLOR_GRAYTEXT));
    RECT text = client;
    if (pressed_) OffsetRect(&text, 1, 1);
    const std::string& caption = button_.Caption();
    DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, previous);
    EndPaint(handle_, &paint);
  }

  TSpeedButton& button_;
  bool hot_ = false;
  bool pressed_ = false;
};

}  // namespace

void RegisterSpeedButtonClass(HINSTANCE module) {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = &DefWindowProcA;
  windowClass.hInstance = module;
  windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  windowClass.lpszClassName = kClassName;
  RegisterClassExA(&windowClass);
}

std::unique_ptr<ControlPeer> MakeSpeedButtonPeer(TControl& control, FormWindow& form) {
  return std::make_unique<SpeedButtonPeer>(static_cast<TSpeedButton&>(control), form);
}

}  // namespace tk::win32
