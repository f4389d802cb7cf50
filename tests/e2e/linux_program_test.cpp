// The real Linux program under Xvfb, its power requests reaching logind's stand-in on a
// private bus. The countdowns here do expire: the guard of the power services aborts any
// test that would run with a bus other than the private ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "harness/child_process.h"
#include "harness/gtest/power_services.h"
#include "harness/held_method.h"
#include "harness/virtual_display.h"
#include "harness/wait_until.h"
#include "moxel_facts.h"

namespace moxel::test {
namespace {

using namespace std::chrono_literals;
using harness::ChildProcess;
using harness::VirtualDisplay;

class LinuxProgram : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display_ = new VirtualDisplay; }
  static void TearDownTestSuite() {
    delete display_;
    display_ = nullptr;
  }

  void SetUp() override {
    ASSERT_FALSE(display_->Name().empty()) << "Xvfb did not start";
    PowerServices::Get().ResetLogind();
  }

  std::unique_ptr<ChildProcess> StartMoxel(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{MOXEL_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return std::make_unique<ChildProcess>(argv, PowerServices::Get().ProgramOptions(display_->Name()));
  }

  bool WaitForWindow(const std::string& title, std::chrono::milliseconds timeout, bool shown = true) {
    return harness::WaitUntil(
        [&] {
          const auto titles = display_->MappedWindowTitles();
          return (std::find(titles.begin(), titles.end(), title) != titles.end()) == shown;
        },
        timeout);
  }

  static std::vector<std::string> PowerRequests() { return PowerServices::Get().PowerRequests(); }

  // The requests once one has arrived: the program sends a request and goes on.
  static std::vector<std::string> ArrivedPowerRequests() {
    std::vector<std::string> requests;
    harness::WaitUntil([&] { return !(requests = PowerRequests()).empty(); }, harness::kGiveUpAfter);
    return requests;
  }

  static VirtualDisplay* display_;
};

VirtualDisplay* LinuxProgram::display_ = nullptr;

TEST_F(LinuxProgram, AnExpiredCountdownLeftAloneMakesExactlyOneRequest) {
  auto moxel = StartMoxel({"0:0:1", "--reboot", "--noforce"});
  ASSERT_TRUE(WaitForWindow("REBOOT", harness::kGiveUpAfter)) << "the dialog did not appear";
  EXPECT_TRUE(WaitForWindow("Shuttind Down..........", harness::kGiveUpAfter));
  ASSERT_TRUE(WaitForWindow("REBOOT", harness::kGiveUpAfter, false)) << "the dialog did not close by itself";
  EXPECT_EQ(ArrivedPowerRequests(), std::vector<std::string>{"Reboot(true)"});
  EXPECT_TRUE(moxel->Running());
}

// Without a power manager on the session bus, logind's idle inhibitor is held while the
// countdown runs, given back as the dialog shows, and the unforced power-off then goes ahead.
TEST_F(LinuxProgram, ACountdownHoldsLogindsIdleInhibitorUntilTheDialog) {
  BusClient& logind = PowerServices::Get().System();
  auto moxel = StartMoxel({"0:0:3", "--poweroff", "--noforce"});
  const std::vector<std::string> held = {"idle Moxel A countdown to a shutdown is running block"};
  EXPECT_TRUE(harness::WaitUntil([&] { return logind.Inhibitors() == held; }, harness::kGiveUpAfter))
      << ::testing::PrintToString(logind.Inhibitors());
  ASSERT_TRUE(WaitForWindow("POWER-OFF", harness::kGiveUpAfter)) << "the dialog did not appear";
  EXPECT_TRUE(harness::WaitUntil([&] { return logind.Inhibitors().empty(); }, harness::kGiveUpAfter))
      << ::testing::PrintToString(logind.Inhibitors());
  EXPECT_TRUE(PowerRequests().empty()) << "released before the dialog, not at the request";
  ASSERT_TRUE(WaitForWindow("POWER-OFF", harness::kGiveUpAfter, false)) << "the dialog did not close by itself";
  EXPECT_EQ(ArrivedPowerRequests(), std::vector<std::string>{"PowerOff(true)"});
}

TEST_F(LinuxProgram, ForceClearedOnTheCommandLineRespectsABlockInhibitor) {
  // The dialog's caption shows Reboot selected; no request past the inhibitor shows Force
  // cleared.
  BusClient& logind = PowerServices::Get().System();
  HeldInhibitor lock = logind.Inhibit("shutdown", "block");
  logind.ClearCalls(kLogin, kLoginPath);  // the test's own Inhibit is no request of the program
  auto moxel = StartMoxel({"0:0:5", "--noforce", "--reboot"});
  ASSERT_TRUE(WaitForWindow("Moxel", harness::kGiveUpAfter));
  ASSERT_TRUE(WaitForWindow("REBOOT", harness::kGiveUpAfter));
  ASSERT_TRUE(WaitForWindow("REBOOT", harness::kGiveUpAfter, false));
  // The program reads the inhibitors, then decides; a request would follow at once.
  ASSERT_TRUE(harness::WaitUntil(
      [&] {
        const auto calls = logind.Calls(kLogin, kLoginPath);
        return std::find(calls.begin(), calls.end(), "ListInhibitors()") != calls.end();
      },
      harness::kGiveUpAfter))
      << "the program never looked at the inhibitors";
  EXPECT_FALSE(harness::WaitUntil([] { return !PowerRequests().empty(); }, 1s))
      << ::testing::PrintToString(PowerRequests());
}

TEST_F(LinuxProgram, ForceMakesTheRequestDespiteABlockInhibitor) {
  HeldInhibitor lock = PowerServices::Get().System().Inhibit("shutdown", "block");
  PowerServices::Get().System().ClearCalls(kLogin, kLoginPath);
  auto moxel = StartMoxel({"0:0:1", "--poweroff"});
  ASSERT_TRUE(WaitForWindow("POWER-OFF", harness::kGiveUpAfter));
  ASSERT_TRUE(WaitForWindow("POWER-OFF", harness::kGiveUpAfter, false));
  EXPECT_EQ(ArrivedPowerRequests(), std::vector<std::string>{"PowerOff(true)"});
}

// logind holds the request (polkit asking for a password, say): the window is not held with
// it. Its close box takes the windows away at once, but the process, whose bus connection
// polkit checks, stays until the answer has come, and then ends as usual.
TEST_F(LinuxProgram, ClosedWhileARequestAwaitsItsAnswerTheProcessStaysUntilTheAnswer) {
  const HeldMethod powerOff(PowerServices::Get().System(), kLogin, kLoginPath, kLoginManager, "PowerOff", "b", "", "");
  auto moxel = StartMoxel({"0:0:1", "--poweroff"});
  ASSERT_TRUE(WaitForWindow("POWER-OFF", harness::kGiveUpAfter));
  ASSERT_TRUE(harness::WaitUntil([&] { return powerOff.Arrived(); }, harness::kGiveUpAfter))
      << "the request never reached logind";
  ASSERT_TRUE(display_->RequestClose("Shuttind Down.........."));
  EXPECT_TRUE(harness::WaitUntil([&] { return display_->MappedWindows().empty(); }, harness::kGiveUpAfter))
      << "the window did not answer its close box";
  EXPECT_FALSE(harness::WaitUntil([&] { return !moxel->Running(); }, 2s))
      << "the program ended while its request was still waiting for logind";
  powerOff.Release();
  EXPECT_TRUE(harness::WaitUntil([&] { return !moxel->Running(); }, harness::kGiveUpAfter))
      << "the answer did not end the program";
  EXPECT_EQ(moxel->Wait(), 0);
}

TEST_F(LinuxProgram, StartsIdleWithoutArgumentsAndEndsWhenItsWindowCloses) {
  auto moxel = StartMoxel({});
  ASSERT_TRUE(WaitForWindow("Moxel", harness::kGiveUpAfter));
  EXPECT_FALSE(harness::WaitUntil([] { return !PowerRequests().empty(); }, 1500ms))
      << ::testing::PrintToString(PowerRequests());
  ASSERT_TRUE(display_->RequestClose("Moxel"));
  EXPECT_TRUE(harness::WaitUntil([&] { return !moxel->Running(); }, harness::kGiveUpAfter));
}

TEST_F(LinuxProgram, AFocusFailureAtStartUpIsReportedBeforeTheWindowShows) {
  auto moxel = StartMoxel({"5:75"});
  const auto isMainWindow = [](const VirtualDisplay::Window& w) {
    return w.title == "Moxel" && w.width == facts::kMainClientWidth && w.height == facts::kMainClientHeight;
  };
  std::vector<VirtualDisplay::Window> shown;
  const auto mainShown = [&] {
    shown = display_->MappedWindows();
    return std::any_of(shown.begin(), shown.end(), isMainWindow);
  };
  // First the report, captioned with the title, and no main window yet.
  ASSERT_TRUE(harness::WaitUntil([&] { return !(shown = display_->MappedWindows()).empty(); }, harness::kGiveUpAfter));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Moxel");
  EXPECT_FALSE(isMainWindow(shown[0]));
  EXPECT_FALSE(harness::WaitUntil(mainShown, 500ms)) << "the main window came up behind the report";
  // Closing the report lets the start-up go on: the main window comes up.
  ASSERT_TRUE(display_->RequestClose("Moxel"));
  EXPECT_TRUE(harness::WaitUntil(mainShown, harness::kGiveUpAfter));
  EXPECT_TRUE(moxel->Running());
}

}  // namespace
}  // namespace moxel::test
