// The display power-off (DefWindowProcA's kScMonitorPower, lParam 2), by what the session
// offers, the first that works in this order: a desktop service on the session bus (Mutter, KDE's power
// management), the wlroots output-power protocol of the Wayland compositor, the X server's
// DPMS. Found from the session bus's names and the display connections, not from the
// environment's guesses about which desktop runs. The last two are in the display-off module,
// loaded only when they are needed (display_off_module.h).
#include "system/linux/display_off.h"

#include <set>
#include <string>

#include "system/linux/bus.h"
#include "system/linux/desktop_services.h"
#include "system/linux/display_off_module.h"

namespace sys::standin {

void SwitchDisplayOffOnThisDesktop() {
  if (const Bus session = OpenSessionBus()) {
    const std::set<std::string> names = BusNames(session.get());
    for (const DisplayOffService& service : DisplayOffServices()) {
      if (names.count(service.call.method.service) == 0) continue;
      // A service that can carry the call out answers at once. One that refuses it gives way
      // to the next way that applies: KDE's global shortcuts are there without the power
      // management whose shortcut this is ("No such object path"), and under X11 DPMS still
      // works. One that does not answer in time counts as absent, as in every check.
      if (Call(session.get(), service.call, kQueryTimeoutUsec).Ok()) return;
    }
  }
  // Without the module there is nothing more this program can do: as with any other way
  // that is not offered, nothing happens.
  const DisplayOffModule* module = ProgramDisplayOffModule();
  if (module == nullptr) return;
  if (module->switchOutputsOffThroughWlroots() == WaylandOutputPower::kSwitchedOff) return;
  module->switchDisplayOffThroughX11();
}

}  // namespace sys::standin
