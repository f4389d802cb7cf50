// The display power-off as the executor's message reaches it (DefWindowProcA, kScMonitorPower,
// lParam 2): a desktop service found on the session bus gets the request; without one, the
// display connections are tried, and where none can switch the display off nothing happens.
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "harness/dbus_daemon.h"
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
  EXPECT_EQ(MonitorOff(), 0);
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

TEST_F(MonitorOffRequest, WithNothingToSwitchTheDisplayOffNothingHappens) {
  const std::string nowhere = Services().Directory() + "/no-such-socket";
  for (const char* display : {static_cast<const char*>(nullptr), "", ":4711"}) {
    for (const char* wayland : {static_cast<const char*>(nullptr), "", nowhere.c_str()}) {
      ScopedDisplays scoped(display, wayland);
      EXPECT_EQ(MonitorOff(), 0) << (display ? display : "(unset)") << " " << (wayland ? wayland : "(unset)");
    }
  }
  EXPECT_EQ(sys::standin::RequestsInFlight(), 0u);
}

// Xvfb has no DPMS: the command must come back, not end the process through Xlib's default
// error handler.
TEST_F(MonitorOffRequest, OnAnXServerWithoutDpmsNothingHappens) {
  if (::access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
  harness::ChildProcess server({"/usr/bin/Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "320x240x24"},
                               {.output = harness::Stream::kPipe, .errors = harness::Stream::kDiscard});
  const std::string number = server.ReadLine(10s);
  ASSERT_FALSE(number.empty()) << "Xvfb did not start";
  ScopedDisplays scoped((":" + number).c_str(), nullptr);
  EXPECT_EQ(MonitorOff(), 0);
}

}  // namespace
}  // namespace moxel::test
