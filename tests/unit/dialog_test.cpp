// The confirmation dialog: its ten seconds, its keys, modal showing and where it stands.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "moxel_test_bed.h"

namespace {

using tk::TKey;

// Shows the dialog directly, without a countdown. A test calls ShowAt, adds actions for later
// moments and then runs until Closed.
class Dialog : public MoxelTestBed {
 protected:
  // Shows the dialog modally at the virtual time; records the result and when it closed.
  void ShowAt(double seconds) {
    bed.At(seconds, [this] {
      shownAt = bed.Now();
      // ShowModal returns only once the dialog has closed, while virtual time goes on and later
      // actions still run. The line after it therefore records the moment of closing.
      result = Form2->ShowModal();
      closedAt = bed.Now();
    });
  }
  // -1 marks a dialog that has not returned yet, so a test that shows it twice must reset result
  // in between.
  bool Closed() const { return result >= 0; }

  int result = -1;
  double shownAt = -1;
  double closedAt = -1;
};

TEST_F(Dialog, IsCreatedHiddenWithItsLayout) {
  Start();
  EXPECT_FALSE(Form2->Visible());
  EXPECT_EQ(Form2->Caption(), "SHUTDOWN");
  EXPECT_EQ(Form2->ClientWidth(), 288);
  EXPECT_EQ(Form2->ClientHeight(), 127);
  EXPECT_EQ(Form2->BorderStyle(), tk::TBorderStyle::Dialog);
  EXPECT_EQ(Form2->Label1->Caption(), "System has been shutted down after:");
  EXPECT_EQ(Form2->Label2->Caption(), "10");
  EXPECT_TRUE(Form2->Label2->Font().Bold);
  EXPECT_EQ(Form2->Button1->Caption(), "Shutdown now!");
  EXPECT_EQ(Form2->Button2->Caption(), "Cancel");
  // The timer runs from creation, even while the dialog is hidden. Its ticks keep that phase,
  // whenever the dialog is shown.
  EXPECT_TRUE(Form2->Timer1->Enabled());
  // 54 header bytes plus 32 rows of 96 bytes: 54 + 3072 = 3126.
  ASSERT_EQ(Form2->Image1->Picture().size(), 3126u);
  EXPECT_EQ(Form2->Image1->Picture()[0], 'B');
  EXPECT_TRUE(Form2->Image1->Transparent());
}

TEST_F(Dialog, LeftAloneItConfirmsOnTheTickAfterZeroKeepingThePhaseSinceStartUp) {
  bed.RunFor(0.3);  // created at 0.3 s: ticks at 1.3, 2.3, ...
  Start();
  ShowAt(100.8);
  std::vector<std::string> labels;
  // Looks at the label 0.1 s after the showing and then once a second, eleven times up to 110.9 s,
  // so no sample falls on a tick.
  for (double t = 100.9; t < 111.3; t += 1.0) bed.At(t, [&] { labels.push_back(Form2->Label2->Caption()); });
  bed.RunUntil([&] { return Closed(); }, 200);
  EXPECT_EQ(result, tk::mrYes);
  // Shown at 100.8 s, the dialog gets its first tick after only half a second. The tick at 110.3 s
  // brings "0" and the next one confirms, 10.5 s after the showing.
  EXPECT_DOUBLE_EQ(closedAt, 111.3);
  // "10" until the first tick, then "9" down to "0", "0" for a whole second.
  EXPECT_EQ(labels, (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0"}));
  EXPECT_FALSE(Form2->Visible());
}

struct AnswerCase {
  const char* name;
  std::function<void(tk::HeadlessBackend&)> act;
  int result;
  double closesAt = 6.5;  // the action runs at 6.5 s; left alone it closes at 16 s
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class Answers : public Dialog, public ::testing::WithParamInterface<AnswerCase> {};

// Ticks fall on whole seconds: the one at 6 s shows 9, the one at 15 s shows 0 and the one at 16 s
// confirms. An action at 6.5 s that does not answer must leave this timing alone.
TEST_P(Answers, EachWayOfAnsweringGivesItsResult) {
  Start();
  ShowAt(5.5);
  bed.At(6.5, [&] { GetParam().act(bed); });
  bed.RunUntil([&] { return Closed(); }, 30);
  EXPECT_EQ(result, GetParam().result);
  EXPECT_DOUBLE_EQ(closedAt, GetParam().closesAt);
}

// Esc counts as the Cancel button and gives mrNo, while the close box and Alt+F4 give mrCancel.
// Tab and the right arrow both move the focus to Cancel, so Enter or Space then presses that
// button.
INSTANTIATE_TEST_SUITE_P(
    Ways, Answers,
    ::testing::Values(AnswerCase{"Shutdown now! clicked", [](auto& b) { b.Click(*Form2->Button1); }, tk::mrYes},
                      AnswerCase{"Cancel clicked", [](auto& b) { b.Click(*Form2->Button2); }, tk::mrNo},
                      AnswerCase{"Esc with Shutdown now! focused", [](auto& b) { b.PressKey(TKey::Escape); }, tk::mrNo},
                      AnswerCase{"Enter on Shutdown now!", [](auto& b) { b.PressKey(TKey::Enter); }, tk::mrYes},
                      AnswerCase{"Space on Shutdown now!", [](auto& b) { b.PressKey(TKey::Space); }, tk::mrYes},
                      AnswerCase{"Tab then Enter",
                                 [](auto& b) {
                                   b.PressKey(TKey::Tab);
                                   b.PressKey(TKey::Enter);
                                 },
                                 tk::mrNo},
                      AnswerCase{"Right arrow then Space",
                                 [](auto& b) {
                                   b.PressKey(TKey::Right);
                                   b.PressKey(TKey::Space);
                                 },
                                 tk::mrNo},
                      AnswerCase{"close box", [](auto& b) { b.CloseWindow(*Form2); }, tk::mrCancel},
                      AnswerCase{"Alt+F4", [](auto& b) { b.PressKey(TKey::F4, {.Alt = true}); }, tk::mrCancel},
                      AnswerCase{"Esc and Enter with modifiers do nothing",
                                 [](auto& b) {
                                   b.PressKey(TKey::Escape, {.Shift = true});
                                   b.PressKey(TKey::Enter, {.Ctrl = true});
                                   b.PressKey(TKey::Escape, {.Alt = true});
                                 },
                                 tk::mrYes, 16.0},
                      AnswerCase{"Alt+Space opens the window menu, presses no button",
                                 [](auto& b) { b.PressKey(TKey::Space, {.Alt = true}); }, tk::mrYes, 16.0},
                      AnswerCase{"left alone", [](auto&) {}, tk::mrYes, 16.0}));

// Hundreds of hidden ticks must not shorten the showing: it starts again at 10, reaches 0 at 510 s
// and confirms at 511 s.
TEST_F(Dialog, ShownLongAfterStartUpItStillOpensAtTenAndStaysOpen) {
  Start();
  ShowAt(500.5);
  bed.At(500.6, [&] { EXPECT_EQ(Form2->Label2->Caption(), "10"); });
  bed.At(505.0, [&] { EXPECT_TRUE(Form2->Visible()); });
  bed.RunUntil([&] { return Closed(); }, 1000);
  EXPECT_DOUBLE_EQ(closedAt, 511.0);
}

TEST_F(Dialog, CentredAtTheFirstShowingThenKeptWhereItWasWithItsFocus) {
  Start();
  ShowAt(1.0);
  bed.At(1.5, [&] {
    // The frame adds 6 to the client width and 25 to the height, so the dialog stands at (1024 -
    // 294) / 2 = 365 and (768 - 152) / 2 = 308.
    EXPECT_EQ(Form2->Left(), (1024 - (288 + 6)) / 2);
    EXPECT_EQ(Form2->Top(), (768 - (127 + 25)) / 2);
    EXPECT_EQ(Form2->FocusedControl(), Form2->Button1);
    Form2->UserMoved(40, 50);  // the user drags it
    bed.Click(*Form2->Button2);
  });
  bed.RunUntil([&] { return Closed(); }, 30);
  // Without this reset Closed would still be true and the next RunUntil would stop before the
  // second showing.
  result = -1;
  Form2->SetCaption("REBOOT");
  ShowAt(20.3);
  bed.At(20.5, [&] {
    EXPECT_EQ(Form2->Left(), 40);
    EXPECT_EQ(Form2->Top(), 50);
    EXPECT_EQ(Form2->Caption(), "REBOOT");
    EXPECT_EQ(Form2->Label2->Caption(), "10");
    EXPECT_EQ(Form2->FocusedControl(), Form2->Button2);
    bed.PressKey(TKey::Enter);  // the remembered focus is on "Cancel"
  });
  bed.RunUntil([&] { return Closed(); }, 30);
  EXPECT_EQ(result, tk::mrNo);
}

// Centring 294 by 152 on 200 by 100 would give -47 and -26; both are held at 0, which keeps the
// caption and the top left corner in view.
TEST_F(Dialog, CentringNeverGoesOffTheTopLeftOfASmallScreen) {
  bed.screen = {0, 0, 200, 100};
  Start();
  ShowAt(1.0);
  bed.At(1.5, [&] {
    EXPECT_EQ(Form2->Left(), 0);
    EXPECT_EQ(Form2->Top(), 0);
    bed.Click(*Form2->Button2);
  });
  bed.RunUntil([&] { return Closed(); }, 30);
}

TEST_F(Dialog, ModalShowingDisablesTheOtherWindowsAndActivatesThePreviousOneAfter) {
  Start();
  ShowAt(1.0);
  bed.At(1.5, [&] {
    EXPECT_FALSE(Form1->Enabled());
    EXPECT_TRUE(Form2->IsActiveWindow());
    bed.CloseWindow(*Form1);  // a disabled window cannot be closed
    EXPECT_FALSE(app->Terminated());
    // The dialog is already showing, so a second modal showing is refused with an exception and
    // the first goes on.
    EXPECT_THROW(Form2->ShowModal(), tk::EInvalidOperation);
    bed.Click(*Form2->Button2);
  });
  bed.RunUntil([&] { return Closed(); }, 30);
  EXPECT_TRUE(Form1->Enabled());
  EXPECT_TRUE(Form1->IsActiveWindow());
  EXPECT_EQ(Focused(), "Edit1");
}

TEST_F(Dialog, AResultSetOnTheHiddenDialogDoesNothing) {
  Start();
  bed.RunFor(30);  // the hidden label reached "0" long ago: each tick sets the result to 6
  EXPECT_EQ(Form2->ModalResult(), tk::mrYes);
  EXPECT_FALSE(Form2->Visible());
  ShowAt(bed.Now() + 0.5);
  // The mrYes left over from the hidden time must be cleared by the showing, or the dialog would
  // close at once instead of still being up 1.5 s later.
  bed.At(bed.Now() + 2.0, [&] { EXPECT_TRUE(Form2->Visible()); });
  bed.RunUntil([&] { return Closed(); }, 30);
  // Shown at 30.5 s, it is confirmed by the tick at 41 s, so 10.5 s pass. The bounds allow for any
  // phase of the ticks.
  EXPECT_GE(closedAt - shownAt, 10.0);
  EXPECT_LE(closedAt - shownAt, 11.0);
}

// Ending the application closes the modal dialog at once with mrCancel, so quitting is not taken
// for a confirmation.
TEST_F(Dialog, QuittingWhileItIsOpenGivesCancel) {
  Start();
  ShowAt(1.0);
  bed.At(2.0, [&] { app->Terminate(); });
  bed.RunUntil([&] { return Closed(); }, 30);
  EXPECT_EQ(result, tk::mrCancel);
}

}  // namespace
