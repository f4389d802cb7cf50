// The X server side of the display power-off, through xcb rather than Xlib: an error comes
// back to the request that caused it, so no process-wide error handler has to be swapped,
// and a connection that hangs holds no lock the rest of the process needs (Xlib's
// XOpenDisplay holds its global lock while it connects, so one server that never answers
// would stop every later display power-off at its first Xlib call).
#include <xcb/dpms.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "system/linux/display.h"

namespace sys::standin {

namespace {

class XcbDisplayPort final : public DisplayPort {
 public:
  // The display is the one $DISPLAY names when the port is made: the port is used on another
  // thread, while the environment may change.
  XcbDisplayPort() {
    const char* name = std::getenv("DISPLAY");
    if (name != nullptr) name_ = name;
  }
  ~XcbDisplayPort() override { Close(); }
  XcbDisplayPort(const XcbDisplayPort&) = delete;
  XcbDisplayPort& operator=(const XcbDisplayPort&) = delete;

  bool Open() override {
    if (name_.empty()) return false;  // unset or empty: there is no X display to open
    connection_ = xcb_connect(name_.c_str(), nullptr);
    if (xcb_connection_has_error(connection_) == 0) return true;
    Close();
    return false;
  }
  bool HasDpms() override {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection_, &xcb_dpms_id);
    return extension != nullptr && extension->present != 0;
  }
  bool DpmsCapable() override {
    xcb_dpms_capable_reply_t* reply = xcb_dpms_capable_reply(connection_, xcb_dpms_capable(connection_), nullptr);
    const bool capable = reply != nullptr && reply->capable != 0;
    std::free(reply);
    return capable;
  }
  // A refusal of either comes back as an error event, which nobody reads: a display that will
  // not change its level is left as it is.
  void EnableDpms() override { xcb_dpms_enable(connection_); }
  void ForceOff() override { xcb_dpms_force_level(connection_, XCB_DPMS_DPMS_MODE_OFF); }
  void Flush() override {
    // A round trip, so the server has taken both requests before the connection closes.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  }
  void Close() override {
    if (connection_ != nullptr) xcb_disconnect(connection_);
    connection_ = nullptr;
  }

 private:
  std::string name_;
  xcb_connection_t* connection_ = nullptr;
};

}  // namespace

std::unique_ptr<DisplayPort> MakeX11DisplayPort() { return std::make_unique<XcbDisplayPort>(); }

}  // namespace sys::standin
