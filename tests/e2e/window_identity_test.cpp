// How the desktop knows the Linux program's window on X11: the window's class must be the one
// its menu entry names (StartupWMClass), or a taskbar cannot match the window to its launcher
// and shows a second, anonymous button; and its icon must come in the sizes the build drew, so
// a panel, a task switcher and a title bar each show art made for their size rather than one
// picture scaled unevenly. Both read back with xprop, as a window manager reads them.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "harness/child_process.h"
#include "harness/desktop_entry.h"
#include "harness/gtest/power_services.h"
#include "harness/virtual_display.h"
#include "harness/wait_until.h"

namespace moxel::test {
namespace {

using namespace std::chrono_literals;
using harness::ChildProcess;
using harness::VirtualDisplay;

using harness::DesktopValue;

class WindowIdentity : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(display_.Name().empty()) << "Xvfb did not start";
    PowerServices::Get().ResetLogind();
    moxel_ = std::make_unique<ChildProcess>(std::vector<std::string>{MOXEL_PROGRAM},
                                            PowerServices::Get().ProgramOptions(display_.Name()));
    ASSERT_TRUE(display_.WaitForWindow("Moxel", harness::Clock::now() + harness::kGiveUpAfter, *moxel_).has_value())
        << "the program showed no window";
  }
  void TearDown() override {
    if (moxel_ && moxel_->Running()) display_.RequestClose("Moxel");
  }

  // xprop's report of one property of the window titled "Moxel".
  std::string Property(const std::string& name) {
    std::string report;
    const int status = harness::RunProgram({MOXEL_XPROP, "-display", display_.Name(), "-name", "Moxel", name}, &report);
    EXPECT_EQ(status, 0) << report;
    return report;
  }

  VirtualDisplay display_;
  std::unique_ptr<ChildProcess> moxel_;
};

TEST_F(WindowIdentity, WindowClassIsTheOneTheMenuEntryNames) {
  // WM_CLASS(STRING) = "instance", "class"
  const std::string report = Property("WM_CLASS");
  const std::regex pair("WM_CLASS\\(STRING\\) = \"([^\"]*)\", \"([^\"]*)\"");
  std::smatch match;
  ASSERT_TRUE(std::regex_search(report, match, pair)) << report;
  const std::string startupClass = DesktopValue(MOXEL_DESKTOP_ENTRY, "StartupWMClass");
  ASSERT_FALSE(startupClass.empty()) << "the menu entry names no window class";
  EXPECT_EQ(match[2].str(), startupClass) << report;
}

TEST_F(WindowIdentity, IconComesInEverySizeTheBuildDrew) {
  // xprop shows each image of _NET_WM_ICON as "Icon (W x H):" and its pixels.
  const std::string report = Property("_NET_WM_ICON");
  const std::regex header("Icon \\(([0-9]+) x ([0-9]+)\\):");
  std::set<std::pair<int, int>> sizes;
  for (auto it = std::sregex_iterator(report.begin(), report.end(), header); it != std::sregex_iterator(); ++it)
    sizes.emplace(std::stoi((*it)[1].str()), std::stoi((*it)[2].str()));
  const std::set<std::pair<int, int>> drawn = {{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};
  EXPECT_EQ(sizes, drawn) << report.substr(0, 2000);
}

}  // namespace
}  // namespace moxel::test
