// The countdown's tick, its expiry, and what the expiry leads to.
#include <functional>
#include <ostream>
#include <vector>

#include "moxel_test_bed.h"

namespace {

using tk::TKey;

// Drives a countdown in virtual time. Actions given to bed.At wait until RunFor or RunUntil
// reaches their moment, so they are set up before the run that they belong to.
class Countdown : public MoxelTestBed {
 protected:
  // Sets the fields by code while idle and presses "start" at the current time.
  void StartCountdown(const char* hours, const char* minutes, const char* seconds) {
    Form1->Edit1->SetText(hours);
    Form1->Edit2->SetText(minutes);
    Form1->Edit3->SetText(seconds);
    // The window starts with this button off at 0, 0, 0; setting the texts has to enable it. A
    // failed assertion here leaves only the helper, not the test that called it.
    ASSERT_TRUE(Form1->Button1->Enabled());
    bed.Click(*Form1->Button1);
  }
  // Picks from the recorded system calls those that carry out a shutdown method, in the order they
  // were made. rfind with position 0 matches only at the start of the text, so a name inside
  // another call's arguments does not count.
  std::vector<std::string> PowerRequests() const {
    std::vector<std::string> requests;
    for (const std::string& call : os.Calls())
      if (call.rfind("ExitWindowsEx", 0) == 0 || call.rfind("SetSystemPowerState", 0) == 0 ||
          call.rfind("SendMessageA", 0) == 0)
        requests.push_back(call);
    return requests;
  }
  // Recorded calls show a window by its given name, so a null handle appears as "null".
  void SetUp() override { os.NameWindow(nullptr, "null"); }
};

struct TickCase {
  const char* hours;
  const char* minutes;
  const char* seconds;
  const char* after;
};

void PrintTo(const TickCase& c, std::ostream* os) { *os << c.hours << ':' << c.minutes << ':' << c.seconds; }

class Tick : public Countdown, public ::testing::WithParamInterface<TickCase> {};

// Only the fields whose value changes are written again, as plain decimals: 2, 05, 07 becomes 2,
// 05, 6, with the minutes' zero kept. A borrow runs through empty fields, so 1, 0, 0 becomes 0,
// 59, 59. Hexadecimal input counts too: "$F" is 15 and ticks to 14.
TEST_P(Tick, TakesASecondOffWithBorrow) {
  Start();
  StartCountdown(GetParam().hours, GetParam().minutes, GetParam().seconds);
  bed.RunFor(1.0);
  EXPECT_EQ(Fields(), GetParam().after);
  EXPECT_FALSE(Form2->Visible());
  EXPECT_TRUE(Form1->Button2->Enabled());
}

INSTANTIATE_TEST_SUITE_P(Fields, Tick,
                         ::testing::Values(TickCase{"0", "0", "5", "0,0,4"}, TickCase{"0", "0", "1", "0,0,0"},
                                           TickCase{"0", "1", "0", "0,0,59"}, TickCase{"1", "0", "0", "0,59,59"},
                                           TickCase{"2", "05", "07", "2,05,6"}, TickCase{"0", "0", "05", "0,0,4"},
                                           TickCase{"0", "0", "$F", "0,0,14"}, TickCase{"0", "x1", "0", "0,0,59"},
                                           TickCase{"99", "59", "59", "99,59,58"}));

// Started at 0 s with one second left, the tick at 1 s brings the fields to zero and only the tick
// at 2 s finds nothing left and opens the dialog. The two checks at 1.5 s and 2.5 s stand on
// either side of that tick.
TEST_F(Countdown, ExpiresOneTickAfterZeroAndAsksUnderTheMethodsName) {
  Start();
  Form1->ComboBoxMethod->SetItemIndex(4);
  StartCountdown("0", "0", "1");
  bed.At(1.5, [&] {
    EXPECT_EQ(Fields(), "0,0,0");
    EXPECT_FALSE(Form2->Visible());
  });
  bed.At(2.5, [&] {
    EXPECT_TRUE(Form2->Visible());
    EXPECT_EQ(Form2->Caption(), "HIBERNATE");
    EXPECT_EQ(Form1->Caption(), "Shuttind Down..........");
    EXPECT_EQ(Fields(), "0,0,0");
    EXPECT_TRUE(Form1->Edit1->ReadOnly());
    EXPECT_FALSE(Form1->Button1->Enabled());
    EXPECT_FALSE(Form1->Button2->Enabled());
    EXPECT_FALSE(Form1->Timer1->Enabled());
    EXPECT_FALSE(Form1->Enabled());
  });
  bed.RunUntil([&] { return !PowerRequests().empty(); }, 30);
  // Left alone: carried out 10 to 11 seconds after the dialog appeared at 2 s.
  EXPECT_GE(bed.Now(), 12.0);
  EXPECT_LE(bed.Now(), 13.0);
  // The arguments say hibernate rather than suspend (0) and forced (1), as the force box is
  // checked from the start.
  EXPECT_EQ(PowerRequests(), (std::vector<std::string>{"SetSystemPowerState(0, 1)"}));
  // After confirmation nothing leads out of this state.
  bed.RunFor(30);
  EXPECT_EQ(PowerRequests().size(), 1u);
  EXPECT_TRUE(Form1->Edit1->ReadOnly());
  EXPECT_FALSE(Form1->Button1->Enabled() || Form1->Button2->Enabled());
  EXPECT_EQ(Form1->Caption(), "Shuttind Down..........");
}

// 99 hours, 59 minutes and 59 seconds are 356400 + 3540 + 59 = 359999 ticks down to zero, and one
// more expires.
TEST_F(Countdown, TheLongestCountdownExpiresAtTick360000) {
  Start();
  double shownAt = -1;
  // The dialog's own handler is kept and called from the replacement, so the showing is timed
  // without losing what the handler does.
  const tk::TNotifyEvent show = Form2->OnShow;
  Form2->OnShow = [&](tk::TObject* sender) {
    shownAt = bed.Now();
    show(sender);
  };
  StartCountdown("99", "59", "59");
  ASSERT_TRUE(bed.RunUntil([&] { return !PowerRequests().empty(); }, 400000));
  EXPECT_DOUBLE_EQ(shownAt, 360000.0);
}

// Ticks at 1 s and 2 s leave 58. The restart at 3.7 s begins a full new second, so the next tick
// comes at 4.7 s, not at 4 s or 5 s.
TEST_F(Countdown, StopAndStartKeepThePhaseOfTheNewStart) {
  Start();
  StartCountdown("0", "1", "0");
  bed.At(2.5, [&] { bed.Click(*Form1->Button2); });
  bed.At(3.7, [&] { bed.Click(*Form1->Button1); });
  bed.At(4.69, [&] { EXPECT_EQ(Fields(), "0,0,58"); });
  bed.At(4.71, [&] { EXPECT_EQ(Fields(), "0,0,57"); });
  bed.RunFor(5);
}

// "stop" in the last second leaves "start" enabled at 0, 0, 0 without validating: a countdown
// started from there has nothing left and expires at its first tick.
TEST_F(Countdown, StartAtZeroAfterStopInTheLastSecondExpiresAtTheFirstTick) {
  Start();
  StartCountdown("0", "0", "1");
  bed.At(1.5, [&] {
    ASSERT_EQ(Fields(), "0,0,0");
    bed.Click(*Form1->Button2);
    EXPECT_TRUE(Form1->Button1->Enabled());
  });
  bed.At(2.5, [&] {
    EXPECT_FALSE(Form2->Visible());  // no tick while stopped
    bed.Click(*Form1->Button1);
  });
  bed.At(3.49, [&] {
    EXPECT_FALSE(Form2->Visible());
    EXPECT_TRUE(Form1->Button2->Enabled());
  });
  // Started again at 2.5 s, so the first tick is due at 3.5 s.
  bed.At(3.51, [&] {
    EXPECT_TRUE(Form2->Visible());
    EXPECT_EQ(Form2->Caption(), "POWER-OFF");
    EXPECT_EQ(Form1->Caption(), "Shuttind Down..........");
    EXPECT_EQ(Fields(), "0,0,0");
    EXPECT_FALSE(Form1->Button1->Enabled() || Form1->Button2->Enabled());
    bed.Click(*Form2->Button1);
  });
  bed.RunFor(4);
  EXPECT_FALSE(Form2->Visible());
  // 12 is EWX_POWEROFF (8) plus EWX_FORCE (4): the default method with the force box still
  // checked.
  EXPECT_EQ(PowerRequests(), (std::vector<std::string>{"ExitWindowsEx(12, 0)"}));
}

// One way of dismissing the dialog. The actions look up Form2 when they run, since it does not
// exist yet when the table is built.
struct CancelCase {
  const char* name;
  std::function<void(tk::HeadlessBackend&)> cancel;
};

void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

class Cancelled : public Countdown, public ::testing::WithParamInterface<CancelCase> {};

// From 2 the ticks at 1 s and 2 s reach zero and the one at 3 s opens the dialog, so it has been
// up for a second when it is cancelled at 4 s.
TEST_P(Cancelled, LeavesTheWindowIdleAtZeroWithTheCaptionKept) {
  Start();
  StartCountdown("0", "0", "2");
  bed.At(4.0, [&] { GetParam().cancel(bed); });
  bed.RunFor(5);
  EXPECT_FALSE(Form2->Visible());
  EXPECT_EQ(Fields(), "0,0,0");
  EXPECT_FALSE(Form1->Edit1->ReadOnly() || Form1->Edit2->ReadOnly() || Form1->Edit3->ReadOnly());
  // Unlike after "stop", the start button stays off at 0, 0, 0 until a valid time is entered.
  EXPECT_FALSE(Form1->Button1->Enabled());
  EXPECT_FALSE(Form1->Button2->Enabled());
  EXPECT_FALSE(Form1->Timer1->Enabled());
  EXPECT_EQ(Form1->Caption(), "Shuttind Down..........");
  EXPECT_TRUE(PowerRequests().empty());
  EXPECT_TRUE(Form1->Enabled());
}

INSTANTIATE_TEST_SUITE_P(Ways, Cancelled,
                         ::testing::Values(CancelCase{"Cancel", [](auto& b) { b.Click(*Form2->Button2); }},
                                           CancelCase{"Esc", [](auto& b) { b.PressKey(TKey::Escape); }},
                                           CancelCase{"close box", [](auto& b) { b.CloseWindow(*Form2); }}));

TEST_F(Countdown, ASecondCountdownAfterACancelRunsAndFollowsItsOwnSettings) {
  Start();
  StartCountdown("0", "0", "1");
  bed.At(3.0, [&] { bed.Click(*Form2->Button2); });
  bed.RunFor(4);
  // Typed like a user: a valid time enables "start" again.
  Form1->Edit3->SetFocus();
  bed.Type("2");
  ASSERT_TRUE(Form1->Button1->Enabled());
  bed.Pick(*Form1->ComboBoxMethod, 2);
  bed.Click(*Form1->CheckBoxForce);
  bed.PressKey(TKey::Enter);
  // The second countdown starts at 4 s with 2 left and so expires at 7 s. The label must read "10"
  // again, whatever the first showing left there.
  bed.At(7.5, [&] {
    EXPECT_TRUE(Form2->Visible());
    EXPECT_EQ(Form2->Caption(), "REBOOT");
    EXPECT_EQ(Form2->Label2->Caption(), "10");
    bed.Click(*Form2->Button1);
  });
  bed.RunFor(5);
  // 2 is EWX_REBOOT without EWX_FORCE, since the click cleared the force box.
  EXPECT_EQ(PowerRequests(), (std::vector<std::string>{"ExitWindowsEx(2, 0)"}));
}

// The method and the force box are read at the end, not at the start: both change while the 3
// seconds run, and the request follows the new values, a log-off (0) without force.
TEST_F(Countdown, MethodAndForceChangedDuringTheCountdownDecide) {
  Start();
  StartCountdown("0", "0", "3");
  bed.At(1.5, [&] { bed.Pick(*Form1->ComboBoxMethod, 0); });
  bed.At(2.5, [&] { bed.Click(*Form1->CheckBoxForce); });
  bed.At(4.5, [&] {
    EXPECT_EQ(Form2->Caption(), "LOG-OFF");
    bed.PressKey(TKey::Enter);
  });
  bed.RunFor(6);
  EXPECT_EQ(PowerRequests(), (std::vector<std::string>{"ExitWindowsEx(0, 0)"}));
}

TEST_F(Countdown, ExpiryUnderAnOpenAboutBoxLeavesTheMainWindowToTheBox) {
  Start();
  // Keeps the about box open until CloseMessageBox, so that the countdown expires at 2 s with the
  // box still up.
  bed.autoCloseMessageBoxes = false;
  StartCountdown("0", "0", "1");
  bed.At(0.5, [&] { bed.Click(*Form1->SpeedButton1); });
  bed.At(2.5, [&] {
    EXPECT_TRUE(Form2->Visible());
    bed.Click(*Form2->Button2);
  });
  // The dialog enables again only what it disabled: the box still holds the main window.
  bed.At(3.0, [&] {
    EXPECT_FALSE(Form1->Enabled());
    bed.CloseMessageBox();
  });
  bed.RunFor(4);
  EXPECT_TRUE(Form1->Enabled());
  EXPECT_FALSE(bed.MessageBoxOpen());
}

TEST_F(Countdown, MonitorOffGoesToTheApplicationWindow) {
  Start({"0:0:1", "--monitoroff", "--noforce"});
  os.NameWindow(app->Handle(), "appwnd");
  bed.At(2.5, [&] { bed.Click(*Form2->Button1); });
  bed.RunFor(3);
  // WM_SYSCOMMAND with SC_MONITORPOWER, where 2 turns the display off. This method passes no force
  // flag.
  EXPECT_EQ(PowerRequests(), (std::vector<std::string>{"SendMessageA(appwnd, 0x112, 0xF170, 2)"}));
}

}  // namespace
