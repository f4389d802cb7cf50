// The real Linux program under Xvfb, its power requests reaching logind's stand-in on a
// private bus. The countdowns here do expire: the guard of the power services aborts any
// test that would run with a bus other than the private ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "tests/support/harness/child_process.h"
#include "tests/support/harness/virtual_display.h"
#include "tests/support/harness/wait_until.h"
#include "tests/support/system/held_method.h"
#include "tests/support/system/power_services.h"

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
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      const auto titles = display_->MappedWindowTitles();
      if ((std::find(titles.begin(), titles.end(), title) != titles.end()) == shown) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  // The logind requests among the calls the stand-in saw.
  static std::vector<std::string> PowerRequests() {
    std::vector<std::string> requests;
    for (const std::string& call : PowerServices::Get().System().Calls(kLogin, kLoginPath))
      for (const char* method : {"PowerOff(", "Reboot(", "Suspend(", "Hibernate(", "TerminateSession("})
        if (call.rfind(method, 0) == 0) requests.push_back(call);
    return requests;
  }

  // The requests once one has arrived: the program sends a request and goes on.
  static std::vector<std::string> ArrivedPowerRequests() {
    std::vector<std::string> requests;
    harness::WaitUntil([&] { return !(requests = PowerRequests()).empty(); }, 10s);
    return requests;
  }

  static VirtualDisplay* display_;
};

VirtualDisplay* LinuxProgram::display_ = nullptr;

TEST_F(LinuxProgram, AnExpiredCountdownLeftAloneMakesExactlyOneRequest) {
  auto moxel = StartMoxel({"0:0:1", "--reboot", "--noforce"});
  ASSERT_TRUE(WaitForWindow("REBOOT", 10s)) << "the dialog did not appear";
  EXPECT_TRUE(WaitForWindow("Shuttind Down..........", 1s));
  ASSERT_TRUE(WaitForWindow("REBOOT", 15s, false)) << "the dialog did not close by itself";
  EXPECT_EQ(ArrivedPowerRequests(), std::vector<std::string>{"Reboot(true)"});
  EXPECT_TRUE(moxel->Running());
}

TEST_F(LinuxProgram, ForceClearedOnTheCommandLineRespectsABlockInhibitor) {
  // The dialog's caption shows Reboot selected; no request past the inhibitor shows Force
  // cleared.
  HeldInhibitor lock = PowerServices::Get().System().Inhibit("shutdown", "block");
  auto moxel = StartMoxel({"0:0:5", "--noforce", "--reboot"});
  ASSERT_TRUE(WaitForWindow("Moxel", 5s));
  ASSERT_TRUE(WaitForWindow("REBOOT", 12s));
  ASSERT_TRUE(WaitForWindow("REBOOT", 15s, false));
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(PowerRequests().empty());
}

TEST_F(LinuxProgram, ForceMakesTheRequestDespiteABlockInhibitor) {
  HeldInhibitor lock = PowerServices::Get().System().Inhibit("shutdown", "block");
  auto moxel = StartMoxel({"0:0:1", "--poweroff"});
  ASSERT_TRUE(WaitForWindow("POWER-OFF", 10s));
  ASSERT_TRUE(WaitForWindow("POWER-OFF", 15s, false));
  EXPECT_EQ(ArrivedPowerRequests(), std::vector<std::string>{"PowerOff(true)"});
}

// logind holds the request (polkit asking for a password, say): the window is not held with
// it. Its close box still ends the program while the answer is still to come.
TEST_F(LinuxProgram, AnUnansweredRequestLeavesTheWindowAnswering) {
  const HeldMethod powerOff(PowerServices::Get().System(), kLogin, kLoginPath, kLoginManager, "PowerOff", "b", "", "");
  auto moxel = StartMoxel({"0:0:1", "--poweroff"});
  ASSERT_TRUE(WaitForWindow("POWER-OFF", 10s));
  ASSERT_TRUE(harness::WaitUntil([&] { return powerOff.Arrived(); }, 20s)) << "the request never reached logind";
  ASSERT_TRUE(display_->RequestClose("Shuttind Down.........."));
  EXPECT_TRUE(harness::WaitUntil([&] { return !moxel->Running(); }, 5s)) << "the window did not answer its close box";
  EXPECT_EQ(moxel->Wait(), 0);
}

TEST_F(LinuxProgram, StartsIdleWithoutArgumentsAndEndsWhenItsWindowCloses) {
  auto moxel = StartMoxel({});
  ASSERT_TRUE(WaitForWindow("Moxel", 10s));
  std::this_thread::sleep_for(1500ms);
  EXPECT_TRUE(PowerRequests().empty());
  ASSERT_TRUE(display_->RequestClose("Moxel"));
  const auto end = std::chrono::steady_clock::now() + 5s;
  while (moxel->Running() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(moxel->Running());
}

TEST_F(LinuxProgram, AFocusFailureAtStartUpIsReportedBeforeTheWindowShows) {
  auto moxel = StartMoxel({"5:75"});
  const auto isMainWindow = [](const VirtualDisplay::Window& w) {
    return w.title == "Moxel" && w.width == 180 && w.height == 178;
  };
  const auto windows = [&] { return display_->MappedWindows(); };
  // First the report, captioned with the title, and no main window yet.
  const auto end = std::chrono::steady_clock::now() + 10s;
  std::vector<VirtualDisplay::Window> shown;
  while (std::chrono::steady_clock::now() < end && (shown = windows()).empty()) std::this_thread::sleep_for(50ms);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Moxel");
  EXPECT_FALSE(isMainWindow(shown[0]));
  std::this_thread::sleep_for(500ms);
  const auto later = windows();
  EXPECT_TRUE(std::none_of(later.begin(), later.end(), isMainWindow));
  // Closing the report lets the start-up go on: the main window comes up.
  ASSERT_TRUE(display_->RequestClose("Moxel"));
  const auto end2 = std::chrono::steady_clock::now() + 10s;
  bool mainShown = false;
  while (!mainShown && std::chrono::steady_clock::now() < end2) {
    const auto now = windows();
    mainShown = std::any_of(now.begin(), now.end(), isMainWindow);
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_TRUE(mainShown);
  EXPECT_TRUE(moxel->Running());
}

}  // namespace
}  // namespace moxel::test
