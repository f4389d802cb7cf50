// The Xlib side of the display power-off. The only file that includes Xlib, whose macros
// (None, Bool, Status ...) would otherwise leak into the rest of the stand-ins.
#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>

#include "system/linux/display.h"

namespace sys::standin {

namespace {

// Xlib's default handler ends the process on any protocol error; a display that refuses a
// power level must not take the program down with it.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

class X11DisplayPort final : public DisplayPort {
 public:
  X11DisplayPort() : previousHandler_(XSetErrorHandler(IgnoreXError)) {}
  ~X11DisplayPort() override {
    Close();
    XSetErrorHandler(previousHandler_);
  }

  bool Open() override {
    display_ = XOpenDisplay(nullptr);  // nullptr: $DISPLAY, and failure when it is unset
    return display_ != nullptr;
  }
  bool HasDpms() override {
    int eventBase = 0;
    int errorBase = 0;
    return DPMSQueryExtension(display_, &eventBase, &errorBase) != 0;
  }
  bool DpmsCapable() override { return DPMSCapable(display_) != 0; }
  void EnableDpms() override { DPMSEnable(display_); }
  void ForceOff() override { DPMSForceLevel(display_, DPMSModeOff); }
  void Flush() override {
    XFlush(display_);
    // Round trip, so an error the server sends for the request arrives while the quiet
    // handler is still installed.
    XSync(display_, False);
  }
  void Close() override {
    if (display_ != nullptr) XCloseDisplay(display_);
    display_ = nullptr;
  }

 private:
  XErrorHandler previousHandler_;
  Display* display_ = nullptr;
};

}  // namespace

std::unique_ptr<DisplayPort> MakeX11DisplayPort() { return std::make_unique<X11DisplayPort>(); }

}  // namespace sys::standin
