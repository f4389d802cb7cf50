// The real Linux program on sway (headless, run as nobody), on the private buses: a desktop
// with no display-off service on the session bus, where Monitor-off takes the wlroots
// output-power protocol, through the display-off module the program loads from beside itself;
// and the application id by which the compositor matches the window to its menu entry.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "harness/child_process.h"
#include "harness/gtest/power_services.h"
#include "harness/headless_sway.h"
#include "harness/wait_until.h"

namespace moxel::test {
namespace {

using namespace std::chrono_literals;
using harness::ChildProcess;
using harness::HeadlessSway;

// As the session starts a program there: its compositor named, no X display, the platform
// left to the program.
harness::Environment SessionEnvironment(const HeadlessSway& sway) {
  return {{"WAYLAND_DISPLAY", sway.SocketName()},
          {"XDG_RUNTIME_DIR", sway.RuntimeDir()},
          {"QT_QPA_PLATFORM", ""},
          {"DISPLAY", ""},
          {"DBUS_SESSION_BUS_ADDRESS", PowerServices::Get().SessionAddress()},
          {"DBUS_SYSTEM_BUS_ADDRESS", PowerServices::Get().SystemAddress()}};
}

ChildProcess StartMoxel(const HeadlessSway& sway, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), MOXEL_PROGRAM);
  return ChildProcess(arguments, {.environment = SessionEnvironment(sway),
                                  .output = harness::Stream::kDiscard,
                                  .errors = harness::Stream::kDiscard});
}

TEST(OnSway, AnExpiredMonitorOffCountdownSwitchesTheOutputsOff) {
  if (::access("/usr/bin/sway", X_OK) != 0) GTEST_SKIP() << "sway is not installed (scripts/setup.sh installs it)";
  PowerServices::Get().ResetLogind();
  HeadlessSway sway(2);
  ASSERT_EQ(sway.Problem(), "");
  ChildProcess moxel = StartMoxel(sway, {"0:0:1", "--monitoroff"});
  // One second of countdown, ten of the dialog left alone.
  const auto deadline = harness::Clock::now() + 30s;
  for (const char* output : {"HEADLESS-1", "HEADLESS-2"}) {
    EXPECT_TRUE(sway.WaitForOutputOff(output, deadline)) << output << " is not off; sway reports:\n"
                                                         << sway.Message({"-t", "get_outputs"}) << "\nsway's log:\n"
                                                         << sway.Log();
  }
  EXPECT_TRUE(moxel.Running()) << "Monitor-off leaves the program running";
}

// The window's application id is the menu entry's name, so the compositor (and the task
// bars and switchers that ask it) shows the entry's name and icon for the window.
TEST(OnSway, TheWindowCarriesTheMenuEntrysApplicationId) {
  if (::access("/usr/bin/sway", X_OK) != 0) GTEST_SKIP() << "sway is not installed (scripts/setup.sh installs it)";
  PowerServices::Get().ResetLogind();
  HeadlessSway sway(1);
  ASSERT_EQ(sway.Problem(), "");
  ChildProcess moxel = StartMoxel(sway, {});
  const std::string wanted = std::string("\"app_id\": \"") + MOXEL_APP_ID + "\"";
  std::string tree;
  const bool shown = harness::WaitUntil(
      [&] {
        tree = sway.Message({"-t", "get_tree"});
        return tree.find("\"name\": \"Moxel\"") != std::string::npos;
      },
      30s);
  ASSERT_TRUE(shown) << "no Moxel window on sway:\n" << tree;
  EXPECT_NE(tree.find(wanted), std::string::npos) << tree;
}

}  // namespace
}  // namespace moxel::test
