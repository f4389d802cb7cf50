// Validation of the time fields and the start and stop buttons.
#include <ostream>
#include <vector>

#include "moxel_test_bed.h"

namespace {

using tk::TKey;

struct ValidationCase {
  const char* hours;
  const char* minutes;
  const char* seconds;
  bool startEnabled;
  const char* focused;  // the control with the focus afterwards
};

void PrintTo(const ValidationCase& c, std::ostream* os) {
  *os << '"' << c.hours << "\",\"" << c.minutes << "\",\"" << c.seconds << '"';
}

class Validation : public MoxelTestBed, public ::testing::WithParamInterface<ValidationCase> {};

// The texts are assigned by code in the order hours, minutes, seconds, each assignment
// validating, with the focus first on the Force box so that "unchanged" shows.
TEST_P(Validation, EnablesStartAndFocusesTheFirstBadField) {
  const ValidationCase& c = GetParam();
  Start();
  Form1->CheckBoxForce->SetFocus();
  Form1->Edit1->SetText(c.hours);
  Form1->Edit2->SetText(c.minutes);
  Form1->Edit3->SetText(c.seconds);
  EXPECT_EQ(Form1->Button1->Enabled(), c.startEnabled);
  EXPECT_EQ(Focused(), c.focused);
  if (auto* edit = dynamic_cast<tk::TEdit*>(Form1->FocusedControl())) {
    // Focus that arrives by code selects the whole text.
    EXPECT_EQ(edit->SelText(), edit->Text());
  }
  EXPECT_TRUE(bed.MessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Fields, Validation,
    ::testing::Values(
        ValidationCase{"0", "0", "0", false, "CheckBoxForce"}, ValidationCase{"0", "0", "5", true, "CheckBoxForce"},
        ValidationCase{"0", "1", "0", true, "CheckBoxForce"}, ValidationCase{"1", "0", "0", true, "CheckBoxForce"},
        ValidationCase{"99", "59", "59", true, "CheckBoxForce"}, ValidationCase{"0", "60", "0", false, "Edit2"},
        ValidationCase{"0", "0", "60", false, "Edit3"}, ValidationCase{"-1", "5", "5", false, "Edit1"},
        ValidationCase{"-0", "0", "0", false, "CheckBoxForce"}, ValidationCase{"100", "0", "0", false, "Edit1"},
        ValidationCase{"0", "", "0", false, "CheckBoxForce"}, ValidationCase{"1", "", "0", false, "Edit2"},
        ValidationCase{"0", "0", "7a", false, "CheckBoxForce"}, ValidationCase{"1", "0", "7a", false, "Edit3"},
        ValidationCase{"0", "0", " 5", true, "CheckBoxForce"}, ValidationCase{"0", "0", "$F", true, "CheckBoxForce"},
        ValidationCase{"0", "0", "5 ", false, "CheckBoxForce"}, ValidationCase{"1", "0", "5 ", false, "Edit3"},
        ValidationCase{"x", "1", "0", false, "CheckBoxForce"}, ValidationCase{"0", "$3C", "0", false, "Edit2"}));

class TimeFields : public MoxelTestBed {};

TEST_F(TimeFields, TypingBackIntoAFieldOutOfRangeJumpsBackAndSelectsIt) {
  Start();
  bed.PressKey(TKey::Tab);
  ASSERT_EQ(Focused(), "Edit2");
  bed.Type("75");
  EXPECT_EQ(Form1->Edit2->Text(), "75");
  EXPECT_FALSE(Form1->Button1->Enabled());
  // The field that already had the focus keeps it and its caret: nothing reselected.
  EXPECT_EQ(Focused(), "Edit2");
  EXPECT_EQ(Form1->Edit2->SelLength(), 0);
  EXPECT_EQ(Form1->Edit2->SelStart(), 2);

  bed.PressKey(TKey::Tab);
  bed.Type("1");
  EXPECT_EQ(Form1->Edit3->Text(), "1");
  EXPECT_EQ(Focused(), "Edit2");
  EXPECT_EQ(Form1->Edit2->SelText(), "75");
  bed.Type("3");  // replaces the selected "75"
  EXPECT_EQ(Fields(), "0,3,1");
  EXPECT_TRUE(Form1->Button1->Enabled());
}

TEST_F(TimeFields, MaxLengthLimitsTypingButNotCode) {
  Start();
  bed.Type("123");
  EXPECT_EQ(Form1->Edit1->Text(), "12");
  Form1->Edit1->SetText("100");
  EXPECT_EQ(Form1->Edit1->Text(), "100");
  EXPECT_EQ(Focused(), "Edit1");
  bed.Type("5");  // a text already past the limit takes no more typing
  EXPECT_EQ(Form1->Edit1->Text(), "100");
}

TEST_F(TimeFields, StartLocksTheFieldsAndStopUnlocksThemKeepingTheTimeLeft) {
  Start();
  bed.Type("0");
  bed.PressKey(TKey::Tab);
  bed.PressKey(TKey::Tab);
  bed.Type("5");
  ASSERT_TRUE(Form1->Button1->Enabled());
  bed.Click(*Form1->Button1);
  EXPECT_TRUE(Form1->Edit1->ReadOnly() && Form1->Edit2->ReadOnly() && Form1->Edit3->ReadOnly());
  EXPECT_TRUE(Form1->Timer1->Enabled());
  EXPECT_FALSE(Form1->Button1->Enabled());
  EXPECT_TRUE(Form1->Button2->Enabled());

  // Read-only fields refuse typing; the countdown's own updates do not validate.
  Form1->Edit3->SetFocus();
  bed.Type("9");
  bed.RunFor(2.5);
  EXPECT_EQ(Fields(), "0,0,3");
  EXPECT_FALSE(Form1->Button1->Enabled());

  bed.Click(*Form1->Button2);
  EXPECT_FALSE(Form1->Edit1->ReadOnly() || Form1->Edit2->ReadOnly() || Form1->Edit3->ReadOnly());
  EXPECT_FALSE(Form1->Timer1->Enabled());
  EXPECT_TRUE(Form1->Button1->Enabled());
  EXPECT_FALSE(Form1->Button2->Enabled());
  bed.RunFor(5);
  EXPECT_EQ(Fields(), "0,0,3");

  // "start" again continues from the time left; nothing is reset.
  bed.Click(*Form1->Button1);
  bed.RunFor(1.0);
  EXPECT_EQ(Fields(), "0,0,2");
}

TEST_F(TimeFields, StopAtZeroLeavesStartEnabledWithoutValidating) {
  Start();
  Form1->Edit3->SetText("1");
  bed.Click(*Form1->Button1);
  bed.RunFor(1.5);
  ASSERT_EQ(Fields(), "0,0,0");
  bed.Click(*Form1->Button2);
  EXPECT_TRUE(Form1->Button1->Enabled());
  // The first change afterwards validates again.
  Form1->Edit1->SetFocus();
  bed.Backspace();
  EXPECT_EQ(Form1->Edit1->Text(), "");
  EXPECT_FALSE(Form1->Button1->Enabled());
}

TEST_F(TimeFields, NoTimerAvailableIsReportedOnEveryPressAndNeverShowsACountdown) {
  Start();
  Form1->Edit3->SetText("5");
  bed.timersAvailable = 0;
  // The refused timer stays disabled, so the second press asks again and fails the same way
  // instead of showing "stop" for a countdown that never ticks.
  std::vector<std::string> expected;
  for (int press = 1; press <= 2; ++press) {
    SCOPED_TRACE(press);
    bed.Click(*Form1->Button1);
    expected.push_back("Moxel: Not enough timers available.");
    EXPECT_EQ(Boxes(), expected);
    EXPECT_FALSE(Form1->Timer1->Enabled());
    EXPECT_TRUE(Form1->Edit1->ReadOnly());
    EXPECT_TRUE(Form1->Button1->Enabled());
    EXPECT_FALSE(Form1->Button2->Enabled());
  }

  // Once a timer can be had again, "start" counts down.
  bed.timersAvailable = 1000;
  bed.Click(*Form1->Button1);
  EXPECT_TRUE(Form1->Timer1->Enabled());
  EXPECT_FALSE(Form1->Button1->Enabled());
  bed.RunFor(1.5);
  EXPECT_EQ(Fields(), "0,0,4");
  EXPECT_EQ(Boxes().size(), 2u);
}

}  // namespace
