// The real Linux program in a GNOME Wayland session: headless mutter on the private buses.
// The program chooses Wayland itself (no X display exists there at all), counts down, shows
// its dialog, and its Monitor-off switches mutter's monitor off through DisplayConfig.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "harness/child_process.h"
#include "harness/dbus_daemon.h"
#include "harness/gtest/power_services.h"
#include "harness/headless_mutter.h"
#include "harness/wait_until.h"

namespace moxel::test {
namespace {

using namespace std::chrono_literals;
using harness::ChildProcess;
using harness::HeadlessMutter;

constexpr const char* kDisplayConfig = "org.gnome.Mutter.DisplayConfig";
constexpr const char* kDisplayConfigPath = "/org/gnome/Mutter/DisplayConfig";
constexpr std::int32_t kMonitorOff = 3;
// A second's countdown (0:0:1), the dialog's ten seconds, then the common give-up bound.
constexpr auto kCountdownAndDialog = 11s + harness::kGiveUpAfter;

class OnGnomeWayland : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(HeadlessMutter::Installed()) << "mutter is not installed";
    PowerServices& services = PowerServices::Get();
    services.ResetLogind();
    mutter_ = std::make_unique<HeadlessMutter>(services.SessionAddress(), services.SystemAddress());
    ASSERT_TRUE(mutter_->Ready()) << mutter_->Failure();
  }

  void TearDown() override {
    mutter_.reset();
    EXPECT_TRUE(harness::WaitUntil([] { return !PowerServices::Get().Session().NameHasOwner(kDisplayConfig); },
                                   harness::kGiveUpAfter));
  }

  // As a GNOME session starts a program, but with the platform left to the program: no X
  // display exists, so a window that comes up is a Wayland client.
  std::unique_ptr<ChildProcess> StartMoxel(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{MOXEL_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return std::make_unique<ChildProcess>(argv, harness::ChildOptions{.environment = mutter_->SessionEnvironment(),
                                                                      .output = harness::Stream::kDiscard,
                                                                      .errors = harness::Stream::kDiscard});
  }

  std::int32_t PowerSaveMode() {
    return PowerServices::Get().Session().GetInt32Property(kDisplayConfig, kDisplayConfigPath, kDisplayConfig,
                                                           "PowerSaveMode");
  }

  std::unique_ptr<HeadlessMutter> mutter_;
};

TEST_F(OnGnomeWayland, AnExpiredMonitorOffCountdownSwitchesTheMonitorOff) {
  ASSERT_EQ(PowerSaveMode(), 0);
  auto moxel = StartMoxel({"0:0:1", "--monitoroff"});
  // One second of countdown, ten of the dialog left alone.
  EXPECT_TRUE(harness::WaitUntil([&] { return PowerSaveMode() == kMonitorOff; }, kCountdownAndDialog))
      << "the monitor was not switched off";
  EXPECT_TRUE(moxel->Running()) << "Monitor-off leaves the program running";
}

// GNOME comes first in the table: with KDE's global shortcuts on the same bus, only Mutter is
// asked.
TEST_F(OnGnomeWayland, MutterIsAskedBeforeKdesShortcuts) {
  PowerServices& services = PowerServices::Get();
  const char* shortcuts = "org.kde.kglobalaccel";
  const char* powerManagement = "/component/org_kde_powerdevil";
  auto kde = harness::StartDbusMock({"--session", shortcuts, powerManagement, "org.kde.kglobalaccel.Component"},
                                    services.SystemAddress(), services.SessionAddress());
  ASSERT_TRUE(services.Session().WaitForName(shortcuts, harness::kGiveUpAfter));
  services.Session().AddMethod(shortcuts, powerManagement, "org.kde.kglobalaccel.Component", "invokeShortcut", "s", "",
                               "");
  auto moxel = StartMoxel({"0:0:1", "--monitoroff"});
  ASSERT_TRUE(harness::WaitUntil([&] { return PowerSaveMode() == kMonitorOff; }, kCountdownAndDialog));
  EXPECT_TRUE(services.Session().Calls(shortcuts, powerManagement).empty());
}

}  // namespace
}  // namespace moxel::test
