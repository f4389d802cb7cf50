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

// A display that behaves as an X server's DPMS does: a forced level takes effect only while
// DPMS is enabled, and requests reach the server only when flushed. The Xorg test
// (x11_dpms_test.cpp) needs a server with DPMS, which not every machine has; this one always
// runs.
class DpmsServer : public sys::standin::DisplayPort {
 public:
  DpmsServer(bool capable, bool enabled) : capable_(capable), enabled_(enabled) {}

  bool on = true;
  bool connected = false;

  bool Open() override { return connected = true; }
  bool HasDpms() override { return true; }
  bool DpmsCapable() override { return capable_; }
  void EnableDpms() override { queued_.push_back(Request::kEnable); }
  void ForceOff() override { queued_.push_back(Request::kForceOff); }
  void Flush() override {
    for (const Request request : queued_) {
      if (request == Request::kEnable) enabled_ = true;
      if (request == Request::kForceOff && enabled_ && capable_) on = false;
    }
    queued_.clear();
  }
  void Close() override {
    queued_.clear();  // never flushed: lost with the connection
    connected = false;
  }

 private:
  enum class Request { kEnable, kForceOff };
  bool capable_;
  bool enabled_;
  std::vector<Request> queued_;
};

struct DpmsRow {
  const char* name;
  bool capable, enabled;
  bool onAfterwards;
};

void PrintTo(const DpmsRow& row, std::ostream* out) { *out << row.name; }

class DpmsForceOff : public ::testing::TestWithParam<DpmsRow> {};

// The display ends off wherever the server can switch it, DPMS disabled before included, and
// the connection is closed either way.
TEST_P(DpmsForceOff, LeavesTheDisplayOffWhereTheServerCan) {
  const DpmsRow& row = GetParam();
  DpmsServer server(row.capable, row.enabled);
  sys::standin::SwitchDisplayOff(server);
  EXPECT_EQ(server.on, row.onAfterwards);
  EXPECT_FALSE(server.connected);
}

INSTANTIATE_TEST_SUITE_P(Servers, DpmsForceOff,
                         ::testing::Values(DpmsRow{"WhileEnabled", true, true, false},
                                           DpmsRow{"WhileDisabled", true, false, false},
                                           DpmsRow{"NotCapable", false, true, true}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
