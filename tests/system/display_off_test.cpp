// The display power-off as the executor's message reaches it (DefWindowProcA, kScMonitorPower,
// lParam 2): a desktop service found on the session bus gets the request; without one, the
// display connections are tried, and where none can switch the display off nothing happens.
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "harness/audited_xvfb.h"
#include "harness/dbus_daemon.h"
#include "harness/open_sockets.h"
#include "system/linux/request_courier.h"
#include "tests/system/power_fixture.h"

namespace moxel::test {
namespace {

using namespace std::chrono_literals;

sys::LRESULT MonitorOff() { return sys::Sys().DefWindowProcA(nullptr, sys::kWmSysCommand, sys::kScMonitorPower, 2); }

constexpr const char* kGlobalShortcuts = "org.kde.kglobalaccel";
constexpr const char* kPowerManagementShortcuts = "/component/org_kde_powerdevil";

class MonitorOffRequest : public PowerServicesTest {};

// KDE Plasma: the power management's own "Turn Off Screen" action, through the global
// shortcuts service.
TEST_F(MonitorOffRequest, OnKdePlasmaTheGlobalShortcutIsInvoked) {
  auto shortcuts = harness::StartDbusMock(
      {"--session", kGlobalShortcuts, kPowerManagementShortcuts, "org.kde.kglobalaccel.Component"},
      Services().SystemAddress(), Services().SessionAddress());
  ASSERT_TRUE(Services().Session().WaitForName(kGlobalShortcuts, 20s));
  Services().Session().AddMethod(kGlobalShortcuts, kPowerManagementShortcuts, "org.kde.kglobalaccel.Component",
                                 "invokeShortcut", "s", "", "");
  MonitorOff();
  std::vector<std::string> calls;
  harness::WaitUntil(
      [&] { return !(calls = Services().Session().Calls(kGlobalShortcuts, kPowerManagementShortcuts)).empty(); }, 10s);
  EXPECT_EQ(calls, std::vector<std::string>{"invokeShortcut(\"Turn Off Screen\")"});
  shortcuts.reset();
  EXPECT_TRUE(harness::WaitUntil([&] { return !Services().Session().NameHasOwner(kGlobalShortcuts); }, 10s));
}

class ScopedDisplays {
 public:
  ScopedDisplays(const char* x11, const char* wayland) : x11_("DISPLAY", x11), wayland_("WAYLAND_DISPLAY", wayland) {}

 private:
  ScopedEnv x11_;
  ScopedEnv wayland_;
};

// Whatever the command finds (no display, a display name that leads nowhere, a compositor
// socket that is not there) it comes back having sent nothing and leaving no connection open.
TEST_F(MonitorOffRequest, WithNothingToSwitchTheDisplayOffNothingHappens) {
  const std::string nowhere = Services().Directory() + "/no-such-socket";
  const int sockets = harness::OpenSockets();
  for (const char* display : {static_cast<const char*>(nullptr), "", ":4711"}) {
    for (const char* wayland : {static_cast<const char*>(nullptr), "", nowhere.c_str()}) {
      ScopedDisplays scoped(display, wayland);
      MonitorOff();
      EXPECT_EQ(harness::OpenSockets(), sockets)
          << (display ? display : "(unset)") << " " << (wayland ? wayland : "(unset)");
    }
  }
  EXPECT_EQ(sys::standin::RequestsInFlight(), 0u);
  EXPECT_TRUE(Requests().empty());
}

// Xvfb has no DPMS: the program asks the server, finds nothing to switch off, and closes its
// connection; the command comes back instead of ending the process through Xlib's default
// error handler, and the server goes on.
TEST_F(MonitorOffRequest, OnAnXServerWithoutDpmsTheServerIsAskedAndLeftAsItWas) {
  if (::access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
  harness::AuditedXvfb server;
  ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start";
  ScopedDisplays scoped(server.Name().c_str(), nullptr);
  const int sockets = harness::OpenSockets();
  MonitorOff();
  const harness::AuditedXvfb::Clients clients = server.ClosedClientsOf(::getpid(), 10s);
  EXPECT_EQ(clients.connected, 1) << "the display was not asked";
  EXPECT_EQ(clients.disconnected, 1) << "the connection was left open";
  EXPECT_EQ(harness::OpenSockets(), sockets);
  EXPECT_TRUE(server.Running());
}

}  // namespace
}  // namespace moxel::test
