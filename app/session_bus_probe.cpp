#include "app/session_bus_probe.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "system/linux/bus.h"

namespace moxel {

namespace {

// An address no D-Bus library can connect to and none replaces with a default of its own, as
// it would an unset variable (the runtime directory's bus, which may be this very one).
constexpr const char* kNoBus = "disabled:";

}  // namespace

void HideSilentSessionBus() {
  using namespace sys::standin;
  Bus bus = OpenSessionBus();
  if (!bus) return;
  const CallResult answer = CallMethod(bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                       "org.freedesktop.DBus", "GetId", kQueryTimeoutUsec, nullptr);
  if (!answer.TimedOut()) return;
  const char* address = nullptr;
  if (sd_bus_get_address(bus.get(), &address) < 0 || address == nullptr) return;
  KeepSessionBusAddress(address);
  ::setenv("DBUS_SESSION_BUS_ADDRESS", kNoBus, 1);
  std::fputs(
      "moxel: the session bus does not answer; the window starts without it, and the desktop's services on it are "
      "asked again, each for a quarter of a second at most, when a log-off or display power-off is due\n",
      stderr);
}

}  // namespace moxel
