// The display power-off (DefWindowProcA's kScMonitorPower, lParam 2), by what the session
// offers, in this order: a desktop service on the session bus (Mutter, KDE's power
// management), the wlroots output-power protocol of the Wayland compositor, the X server's
// DPMS. Found from the session bus's names and the display connections, not from the
// environment's guesses about which desktop runs.
#include "system/linux/display_off.h"

#include "system/linux/bus.h"
#include "system/linux/desktop_services.h"
#include "system/linux/display.h"
#include "system/linux/display_wlroots.h"
#include "system/linux/request_courier.h"

namespace sys::standin {

void SwitchDisplayOffOnThisDesktop() {
  if (Bus session = OpenSessionBus()) {
    const std::set<std::string> names = BusNames(session.get());
    for (const DisplayOffService& service : DisplayOffServices()) {
      if (names.count(service.call.method.service) != 0) {
        SendAndForget(std::move(session), service.call);
        return;
      }
    }
  }
  if (SwitchOutputsOffThroughWlroots() == WaylandOutputPower::kSwitchedOff) return;
  SwitchDisplayOff(*MakeX11DisplayPort());
}

}  // namespace sys::standin
