#include "app/linux/session_bus_probe.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "system/linux/bus.h"

namespace moxel {

namespace {

// A bus that misses the first quarter of a second is asked once more for this long before it
// is hidden: hiding costs the whole run its accessibility, and the probe runs before any
// window exists, so the wait is seen by nobody.
constexpr std::uint64_t kSecondChanceUsec = 1'000'000;

// An address no D-Bus library can connect to and none replaces with a default of its own, as
// it would an unset variable (the runtime directory's bus, which may be this very one).
constexpr const char* kNoBus = "disabled:";

bool Answers(sd_bus* bus, std::uint64_t timeoutUsec) {
  return !sys::standin::CallMethod(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                   "GetId", timeoutUsec, nullptr)
              .TimedOut();
}

}  // namespace

std::string SilentSessionBus() {
  using namespace sys::standin;
  Bus bus = OpenSessionBus();
  if (!bus) return {};
  // The second call goes out on the same connection, which keeps what the first one got
  // through: a daemon that was slow to authenticate is not asked to start over.
  if (Answers(bus.get(), kQueryTimeoutUsec) || Answers(bus.get(), kSecondChanceUsec)) return {};
  const char* address = nullptr;
  if (sd_bus_get_address(bus.get(), &address) < 0 || address == nullptr) return {};
  return address;
}

void HideSessionBus(const std::string& address) {
  sys::standin::KeepSessionBusAddress(address);
  ::setenv("DBUS_SESSION_BUS_ADDRESS", kNoBus, 1);
  std::fputs(
      "moxel: the session bus does not answer; the window starts without it (no accessibility, portal or global "
      "menu in this run), and the program's own requests on it still ask it, each within a deadline of its own\n",
      stderr);
}

}  // namespace moxel
