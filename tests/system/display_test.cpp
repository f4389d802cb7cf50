// Switching the display off through DPMS: the decision against a scripted X server. The
// whole display power-off, which asks the session bus first, is tested in display_off_test.cpp
// on private buses.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "system/linux/display.h"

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

}  // namespace
