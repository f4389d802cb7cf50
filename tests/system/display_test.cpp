// Switching the display off: the decision against a scripted X server, and the real Xlib
// path where no display can be switched off.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "system/linux/display.h"
#include "system/table.h"
#include "tests/support/harness/child_process.h"

namespace {

class ScriptedDisplay : public sys::standin::DisplayPort {
 public:
  ScriptedDisplay(bool opens, bool hasDpms, bool capable) : opens_(opens), hasDpms_(hasDpms), capable_(capable) {}

  std::vector<std::string> steps;

  bool Open() override { return Step("Open", opens_); }
  bool HasDpms() override { return Step("HasDpms", hasDpms_); }
  bool DpmsCapable() override { return Step("DpmsCapable", capable_); }
  void EnableDpms() override { steps.push_back("EnableDpms"); }
  void ForceOff() override { steps.push_back("ForceOff"); }
  void Flush() override { steps.push_back("Flush"); }
  void Close() override { steps.push_back("Close"); }

 private:
  bool Step(const char* name, bool answer) {
    steps.push_back(name);
    return answer;
  }
  bool opens_, hasDpms_, capable_;
};

struct DisplayRow {
  const char* name;
  bool opens, hasDpms, capable;
  std::vector<std::string> steps;
};

void PrintTo(const DisplayRow& row, std::ostream* out) { *out << row.name; }

class DisplayOff : public ::testing::TestWithParam<DisplayRow> {};

// Only a capable DPMS display is touched, DPMS is enabled before the level is forced (a
// disabled DPMS ignores it), the request is flushed, and an opened display is always closed.
TEST_P(DisplayOff, TakesTheStepsTheServerAllows) {
  const DisplayRow& row = GetParam();
  ScriptedDisplay display(row.opens, row.hasDpms, row.capable);
  sys::standin::SwitchDisplayOff(display);
  EXPECT_EQ(display.steps, row.steps);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, DisplayOff,
    ::testing::Values(DisplayRow{"NoDisplay", false, false, false, {"Open"}},
                      DisplayRow{"NoDpms", true, false, false, {"Open", "HasDpms", "Close"}},
                      DisplayRow{"NotCapable", true, true, false, {"Open", "HasDpms", "DpmsCapable", "Close"}},
                      DisplayRow{"Capable",
                                 true,
                                 true,
                                 true,
                                 {"Open", "HasDpms", "DpmsCapable", "EnableDpms", "ForceOff", "Flush", "Close"}}),
    [](const auto& info) { return info.param.name; });

class ScopedDisplay {
 public:
  explicit ScopedDisplay(const char* value) {
    if (const char* old = std::getenv("DISPLAY")) previous_ = old;
    if (value != nullptr) {
      ::setenv("DISPLAY", value, 1);
    } else {
      ::unsetenv("DISPLAY");
    }
  }
  ~ScopedDisplay() {
    if (previous_) {
      ::setenv("DISPLAY", previous_->c_str(), 1);
    } else {
      ::unsetenv("DISPLAY");
    }
  }

 private:
  std::optional<std::string> previous_;
};

sys::LRESULT MonitorOff() { return sys::Sys().DefWindowProcA(nullptr, sys::WM_SYSCOMMAND, sys::SC_MONITORPOWER, 2); }

TEST(DisplayOffOnLinux, WithoutADisplayDoesNothingAndReturnsZero) {
  for (const char* display : {static_cast<const char*>(nullptr), "", ":4711"}) {
    ScopedDisplay scoped(display);
    EXPECT_EQ(MonitorOff(), 0) << (display ? display : "(unset)");
  }
}

// On a real X server (Xvfb, with or without DPMS) the command must come back, not end the
// process through Xlib's default error handler.
TEST(DisplayOffOnLinux, OnAnXServerReturnsZero) {
  if (::access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
  moxel::harness::ChildProcess server(
      {"/usr/bin/Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "320x240x24"},
      {.output = moxel::harness::Stream::kPipe, .errors = moxel::harness::Stream::kDiscard});
  const std::string number = server.ReadLine(std::chrono::seconds(10));
  ASSERT_FALSE(number.empty()) << "Xvfb did not start";
  ScopedDisplay scoped((":" + number).c_str());
  EXPECT_EQ(MonitorOff(), 0);
}

}  // namespace
