// Keeping the computer awake while the countdown runs: the system is asked from the moment the
// main window's timer is switched on until it is switched off, and at no other time.
#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "moxel_test_bed.h"

namespace {

constexpr const char* kOn = "SetThreadExecutionState(0x80000001)";
constexpr const char* kOff = "SetThreadExecutionState(0x80000000)";
// Stands in the sequence where the dialog appeared.
constexpr const char* kDialog = "(dialog shown)";

class KeepAwake : public MoxelTestBed {
 protected:
  // The execution state calls and what the executor asks of the system, in order.
  std::vector<std::string> Sequence() const {
    std::vector<std::string> seen;
    for (const std::string& call : os.Calls())
      for (const char* kind : {"SetThreadExecutionState", "GetVersionExA", "ExitWindowsEx", "SetSystemPowerState",
                               "SendMessageA", kDialog})
        if (call.rfind(kind, 0) == 0) seen.push_back(call);
    return seen;
  }

  void StartCountdown(const char* seconds) {
    Form1->Edit3->SetText(seconds);
    ASSERT_TRUE(Form1->Button1->Enabled());
    bed.Click(*Form1->Button1);
  }

  std::vector<std::string> SequenceWithDialog() {
    std::vector<std::string> seen = Sequence();
    if (!dialogAt_) return seen;
    seen.insert(seen.begin() + static_cast<std::ptrdiff_t>(*dialogAt_), kDialog);
    return seen;
  }

  // The number of sequence entries before the dialog appeared.
  void NoteDialog() { dialogAt_ = Sequence().size(); }

  std::optional<std::size_t> dialogAt_;
};

struct AwakeCase {
  const char* name;
  std::vector<std::string> arguments;
  std::function<void(KeepAwake&)> script;
  std::vector<std::string> expected;
};

void PrintTo(const AwakeCase& c, std::ostream* out) { *out << c.name; }

class KeepAwakeSwitches : public KeepAwake, public ::testing::WithParamInterface<AwakeCase> {
 public:
  // Gives the scripts the fixture's protected parts.
  static tk::HeadlessBackend& Bed(KeepAwake& t) { return static_cast<KeepAwakeSwitches&>(t).bed; }
  static void Count(KeepAwake& t, const char* seconds) { static_cast<KeepAwakeSwitches&>(t).StartCountdown(seconds); }
  // A countdown of one second shows the dialog two seconds after "start"; half a second later,
  // from inside the dialog's own loop, the sequence is noted and the dialog answered.
  static void Dialog(KeepAwake& t, const std::function<void()>& answer) {
    auto& self = static_cast<KeepAwakeSwitches&>(t);
    self.bed.After(2.5, [&self, answer] {
      EXPECT_TRUE(Form2->Visible());
      self.NoteDialog();
      answer();
    });
  }
  static void Close(KeepAwake& t) {
    auto& self = static_cast<KeepAwakeSwitches&>(t);
    self.bed.CloseWindow(*Form1);
    self.bed.RunUntil([&] { return self.app->Terminated(); }, 10);
    self.app.reset();
  }
};

TEST_P(KeepAwakeSwitches, HoldWhileTheTimerRunsAndOnlyThen) {
  const AwakeCase& c = GetParam();
  os.NameWindow(nullptr, "null");
  Start(c.arguments);
  c.script(*this);
  EXPECT_EQ(SequenceWithDialog(), c.expected);
}

// The executor's calls for a forced power-off on the NT family, as the sequence shows them.
const std::vector<std::string> kPowerOff = {"GetVersionExA(148)", "ExitWindowsEx(12, 0)"};

std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& rest) {
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

INSTANTIATE_TEST_SUITE_P(
    Countdowns, KeepAwakeSwitches,
    ::testing::Values(
        AwakeCase{"IdleAsksNothing", {}, [](KeepAwake& t) { KeepAwakeSwitches::Bed(t).RunFor(5); }, {}},
        AwakeCase{"StartThenStop",
                  {},
                  [](KeepAwake& t) {
                    KeepAwakeSwitches::Count(t, "30");
                    KeepAwakeSwitches::Bed(t).RunFor(3.5);
                    KeepAwakeSwitches::Bed(t).Click(*Form1->Button2);
                    KeepAwakeSwitches::Bed(t).RunFor(5);
                  },
                  {kOn, kOff}},
        // Resuming after "stop" holds again; ticks in between ask nothing more.
        AwakeCase{"StopThenStartAgain",
                  {},
                  [](KeepAwake& t) {
                    KeepAwakeSwitches::Count(t, "30");
                    KeepAwakeSwitches::Bed(t).RunFor(2.5);
                    KeepAwakeSwitches::Bed(t).Click(*Form1->Button2);
                    KeepAwakeSwitches::Bed(t).Click(*Form1->Button1);
                    KeepAwakeSwitches::Bed(t).RunFor(2.5);
                  },
                  {kOn, kOff, kOn}},
        // Released by the expiry's own switching off, before the dialog and so before any
        // request: a hold of Moxel's never stands in the way of its own request.
        AwakeCase{"ExpiryConfirmed",
                  {},
                  [](KeepAwake& t) {
                    Form1->CheckBoxForce->SetChecked(true);
                    KeepAwakeSwitches::Count(t, "1");
                    KeepAwakeSwitches::Dialog(t, [&t] { KeepAwakeSwitches::Bed(t).Click(*Form2->Button1); });
                    KeepAwakeSwitches::Bed(t).RunFor(2);
                  },
                  Then({kOn, kOff, kDialog}, kPowerOff)},
        AwakeCase{"ExpiryLeftAlone",
                  {},
                  [](KeepAwake& t) {
                    Form1->CheckBoxForce->SetChecked(true);
                    KeepAwakeSwitches::Count(t, "1");
                    KeepAwakeSwitches::Dialog(t, [] {});
                    KeepAwakeSwitches::Bed(t).RunFor(15);
                  },
                  Then({kOn, kOff, kDialog}, kPowerOff)},
        // The cancel's own "stop" finds the timer already off: nothing more is asked.
        AwakeCase{"ExpiryCancelled",
                  {},
                  [](KeepAwake& t) {
                    KeepAwakeSwitches::Count(t, "1");
                    KeepAwakeSwitches::Dialog(t, [&t] { KeepAwakeSwitches::Bed(t).Click(*Form2->Button2); });
                    KeepAwakeSwitches::Bed(t).RunFor(5);
                  },
                  {kOn, kOff, kDialog}},
        AwakeCase{"CommandLineStart",
                  {"0:0:30"},
                  [](KeepAwake& t) {
                    KeepAwakeSwitches::Bed(t).RunFor(2.5);
                    KeepAwakeSwitches::Bed(t).Click(*Form1->Button2);
                  },
                  {kOn, kOff}},
        // A command line whose time is not started holds nothing.
        AwakeCase{"CommandLineWithoutStart", {"0:75:0"}, [](KeepAwake& t) { KeepAwakeSwitches::Bed(t).RunFor(3); }, {}},
        AwakeCase{"ExitWhileCounting",
                  {"0:0:30"},
                  [](KeepAwake& t) {
                    KeepAwakeSwitches::Bed(t).RunFor(2.5);
                    KeepAwakeSwitches::Close(t);
                  },
                  {kOn, kOff}},
        AwakeCase{"ExitWhileIdle",
                  {},
                  [](KeepAwake& t) {
                    KeepAwakeSwitches::Count(t, "30");
                    KeepAwakeSwitches::Bed(t).Click(*Form1->Button2);
                    KeepAwakeSwitches::Close(t);
                  },
                  {kOn, kOff}}),
    [](const auto& info) { return info.param.name; });

// "Not enough timers available": no countdown runs, so nothing is held; once a timer can be
// had, the countdown holds as usual.
TEST_F(KeepAwake, RefusedTimerHoldsNothing) {
  Start();
  Form1->Edit3->SetText("5");
  bed.timersAvailable = 0;
  bed.Click(*Form1->Button1);
  ASSERT_EQ(Boxes(), std::vector<std::string>{"Moxel: Not enough timers available."});
  bed.RunFor(3);
  EXPECT_EQ(Sequence(), std::vector<std::string>{});

  bed.timersAvailable = 1000;
  bed.Click(*Form1->Button1);
  EXPECT_EQ(Sequence(), std::vector<std::string>{kOn});
}

}  // namespace
