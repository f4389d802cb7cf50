#include "system/linux/display.h"

namespace sys::standin {

void SwitchDisplayOff(DisplayPort& port) {
  if (!port.Open()) return;  // no X display: a console or a Wayland session without Xwayland
  if (port.HasDpms() && port.DpmsCapable()) {
    port.EnableDpms();
    port.ForceOff();
    port.Flush();
  }
  port.Close();
}

}  // namespace sys::standin
