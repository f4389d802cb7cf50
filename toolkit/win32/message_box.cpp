// The Win32 backend's message boxes: MessageBoxA owned by the application window, whose own
// loop goes on dispatching, timers included.
//
// The system centres a message box on its owner's monitor, and the owner is the zero-size
// application window at the primary screen's centre: every box would come up on the primary
// monitor, wherever the user is working. So for as long as a box is open, the application
// window stands at the centre of the monitor of the window that was active, and goes back
// to its place when the box closes.
#include "toolkit/win32/backend.h"

namespace tk::win32 {

namespace {

class ApplicationWindowMovedTo {
 public:
  ApplicationWindowMovedTo(HWND window, POINT place) : window_(window) {
    if (window_ == nullptr || !GetWindowRect(window_, &home_)) return;
    moved_ = place.x != home_.left || place.y != home_.top;
    if (moved_) Move(place);
  }
  ~ApplicationWindowMovedTo() {
    if (moved_ && IsWindow(window_)) Move({home_.left, home_.top});
  }
  ApplicationWindowMovedTo(const ApplicationWindowMovedTo&) = delete;
  ApplicationWindowMovedTo& operator=(const ApplicationWindowMovedTo&) = delete;

 private:
  void Move(POINT place) {
    SetWindowPos(window_, nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  HWND window_;
  RECT home_{};
  bool moved_ = false;
};

}  // namespace

int Win32Backend::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  // The monitor of the active window, as the dialog's centring has it.
  const TRect monitor = ScreenBounds();
  const ApplicationWindowMovedTo standing(applicationWindow_,
                                          {monitor.Left + monitor.Width / 2, monitor.Top + monitor.Height / 2});
  return MessageBoxA(applicationWindow_, text.c_str(), caption.c_str(), flags);
}

}  // namespace tk::win32
