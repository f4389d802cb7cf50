// Switching the display off through the X server's DPMS extension, where the session offers
// nothing better (display_off.h). The decision is kept apart from Xlib so it can be tested on a
// server without DPMS.
#pragma once

#include <memory>

namespace sys::standin {

// The X server as the display power-off sees it.
class DisplayPort {
 public:
  virtual ~DisplayPort() = default;
  virtual bool Open() = 0;         // connects to $DISPLAY
  virtual bool HasDpms() = 0;      // the server offers the DPMS extension
  virtual bool DpmsCapable() = 0;  // and the display can change its power level
  virtual void EnableDpms() = 0;   // a disabled DPMS ignores forced levels
  virtual void ForceOff() = 0;
  virtual void Flush() = 0;  // nothing reaches the server before this
  virtual void Close() = 0;
};

// Switches the display off where the server can; anywhere else it does nothing.
void SwitchDisplayOff(DisplayPort& port);

// The port on the process's X display, with Xlib's fatal default error handler replaced
// while it lives.
std::unique_ptr<DisplayPort> MakeX11DisplayPort();

}  // namespace sys::standin
