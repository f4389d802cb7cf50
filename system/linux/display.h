// Switching the display off through the X server's DPMS extension, where the session offers
// nothing better (display_off.h). The decision is kept apart from the X protocol so it can be
// tested on a server without DPMS.
#pragma once

#include <chrono>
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

// A working X server answers within milliseconds, across a network too; one that takes
// longer hangs, or a host name is being looked up in vain.
inline constexpr std::chrono::milliseconds kDisplayServerPatience{1000};

// SwitchDisplayOff on `port`, which is handed to a thread of its own and used and dropped
// there alone, since neither Xlib's connecting nor its round trips can be bounded: returns
// once that is done (true) or once `patience` has passed (false), leaving the thread behind
// to end whenever the server lets it.
bool SwitchDisplayOffWithin(std::unique_ptr<DisplayPort> port,
                            std::chrono::milliseconds patience = kDisplayServerPatience);

// The port on the X display that $DISPLAY names now. A refused request ends neither the
// port nor the process.
std::unique_ptr<DisplayPort> MakeX11DisplayPort();

}  // namespace sys::standin
