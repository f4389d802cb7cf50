// The real Linux program on sway (headless, run as nobody), on the private buses: a desktop
// with no display-off service on the session bus, where Monitor-off takes the wlroots
// output-power protocol, through the display-off module the program loads from beside itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "harness/child_process.h"
#include "harness/gtest/power_services.h"
#include "harness/headless_sway.h"

namespace moxel::test {
namespace {

using namespace std::chrono_literals;
using harness::ChildProcess;
using harness::HeadlessSway;

TEST(OnSway, AnExpiredMonitorOffCountdownSwitchesTheOutputsOff) {
  if (::access("/usr/bin/sway", X_OK) != 0) GTEST_SKIP() << "sway is not installed (scripts/setup.sh installs it)";
  PowerServices::Get().ResetLogind();
  HeadlessSway sway(2);
  ASSERT_EQ(sway.Problem(), "");
  // As the session starts a program there: its compositor named, no X display, the
  // platform left to the program.
  const harness::Environment environment{{"WAYLAND_DISPLAY", sway.SocketName()},
                                         {"XDG_RUNTIME_DIR", sway.RuntimeDir()},
                                         {"QT_QPA_PLATFORM", ""},
                                         {"DISPLAY", ""},
                                         {"DBUS_SESSION_BUS_ADDRESS", PowerServices::Get().SessionAddress()},
                                         {"DBUS_SYSTEM_BUS_ADDRESS", PowerServices::Get().SystemAddress()}};
  ChildProcess moxel(
      {MOXEL_PROGRAM, "0:0:1", "--monitoroff"},
      {.environment = environment, .output = harness::Stream::kDiscard, .errors = harness::Stream::kDiscard});
  // One second of countdown, ten of the dialog left alone.
  const auto deadline = harness::Clock::now() + 30s;
  for (const char* output : {"HEADLESS-1", "HEADLESS-2"}) {
    EXPECT_TRUE(sway.WaitForLogLine(std::string("Turning off output ") + output, deadline))
        << output << " was not asked; sway's log:\n"
        << sway.Log();
  }
  EXPECT_TRUE(moxel.Running()) << "Monitor-off leaves the program running";
}

}  // namespace
}  // namespace moxel::test
