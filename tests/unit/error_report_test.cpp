// The default error report and the places exceptions go.
#include <memory>
#include <stdexcept>
#include <vector>

#include "moxel_test_bed.h"

namespace {

struct ReportCase {
  const char* message;
  const char* shown;
};

class FullStopRule : public ::testing::TestWithParam<ReportCase> {};

// The last character is compared with the full stop, 0x2E. '!' (0x21) and '-' (0x2D) sort before
// it and leave the text as it is, while '/' (0x2F) and '9' (0x39) sort after it and get one
// appended.
TEST_P(FullStopRule, AppendsAFullStopWhenTheLastCharacterSortsAfterIt) {
  EXPECT_EQ(tk::TApplication::ReportText(GetParam().message), GetParam().shown);
}

// "caf\xE9" needs the comparison to be unsigned: as a signed char 0xE9 is -23, which would sort
// before the full stop and leave the text without one. The empty text has no last character and
// stays empty.
INSTANTIATE_TEST_SUITE_P(Messages, FullStopRule,
                         ::testing::Values(ReportCase{"", ""}, ReportCase{"x.", "x."}, ReportCase{"x!", "x!"},
                                           ReportCase{"x9", "x9."}, ReportCase{"x-", "x-"}, ReportCase{"x/", "x/."},
                                           ReportCase{"caf\xE9", "caf\xE9."},
                                           ReportCase{"Cannot focus a disabled or invisible window",
                                                      "Cannot focus a disabled or invisible window."}));

// A small form whose handlers fail on request.
class TTestForm : public tk::TForm {
 public:
  TTestForm() {
    // The control members are still null here. Loading the layout fills them before FormCreate
    // runs, since that handler already dereferences Edit1.
    PublishControl("Edit1", Edit1);
    PublishControl("Button1", Button1);
    PublishControl("Timer1", Timer1);
    // Assigning the text runs Edit1Change, which throws while failChange is set. The exception
    // then leaves this handler too, so createFinished stays false.
    PublishHandler("FormCreate", tk::THandlerKind::Create, [this](tk::TObject*) {
      Edit1->SetText("changed in creation");
      createFinished = true;
    });
    // The count goes up before the throw, so a failing run is counted as well.
    PublishHandler("Edit1Change", tk::THandlerKind::Change, [this](tk::TObject*) {
      ++changes;
      if (failChange) throw tk::Exception("change failed");
    });
    // A std::runtime_error shows that exceptions from outside the toolkit are reported too. Its
    // text ends in '!', so no full stop is added.
    PublishHandler("Button1Click", tk::THandlerKind::Click,
                   [](tk::TObject*) { throw std::runtime_error("not a toolkit error!"); });
    PublishHandler("Timer1Timer", tk::THandlerKind::Timer, [this](tk::TObject*) { ++ticks; });
  }
  std::string ClassName() const override { return "TTestForm"; }

  tk::TEdit* Edit1 = nullptr;
  tk::TButton* Button1 = nullptr;
  tk::TTimer* Timer1 = nullptr;
  bool failChange = true;
  bool createFinished = false;
  int changes = 0;
  int ticks = 0;
};

// Timer1 gives no interval, so the tests below lean on the default of one tick a second.
constexpr const char* kTestLayout = R"(object TestForm: TTestForm
  ClientWidth = 100
  ClientHeight = 50
  OnCreate = FormCreate
  object Edit1: TEdit
    Text = 'loaded'
    TabOrder = 0
    OnChange = Edit1Change
  end
  object Button1: TButton
    TabOrder = 1
    OnClick = Button1Click
  end
  object Timer1: TTimer
    OnTimer = Timer1Timer
  end
end
)";

class Exceptions : public MoxelTestBed {
 protected:
  // The resource goes by the class name in capitals and must be set before CreateForm looks for
  // it. CreateForm returns normally although the creation handler fails, so one box has already
  // been shown when the form is handed back.
  TTestForm* Create() {
    bed.SetResource("TTESTFORM", kTestLayout);
    app = std::make_unique<tk::TApplication>(bed);
    app->SetTitle("Moxel");
    TTestForm* form = nullptr;
    app->CreateForm(form);
    return form;
  }
};

TEST_F(Exceptions, AFailingChangeInTheCreationHandlerCutsItShortWithOneReport) {
  TTestForm* form = Create();
  EXPECT_EQ(form->changes, 1);         // loading the layout ran nothing
  EXPECT_FALSE(form->createFinished);  // nothing after the failing assignment ran
  // The new text was in place before the change handler threw, and the failure does not undo it.
  EXPECT_EQ(form->Edit1->Text(), "changed in creation");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Moxel: change failed."}));
  EXPECT_EQ(bed.MessageBoxes()[0].flags, sys::kMbOk | sys::kMbIconError);
}

// Once the form is shown, the same exception goes no further than SetText, so the statement after
// it runs. The box from creation comes first, which puts this one at index 1.
TEST_F(Exceptions, AFailingChangeOnceShownIsReportedAndTheAssignerCarriesOn) {
  TTestForm* form = Create();
  app->ShowMainForm();
  bool carriedOn = false;
  form->Edit1->SetText("by code");
  carriedOn = true;
  EXPECT_TRUE(carriedOn);
  EXPECT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1], "Moxel: change failed.");
}

TEST_F(Exceptions, AFailingClickIsReportedAndTheLoopGoesOn) {
  TTestForm* form = Create();
  app->ShowMainForm();
  bed.Click(*form->Button1);
  EXPECT_EQ(Boxes().back(), "Moxel: not a toolkit error!");
  // The run ends half a second after the tick due at 3 s, so the count does not hang on a tick
  // falling right at the end.
  bed.RunFor(3.5);
  EXPECT_EQ(form->ticks, 3);
}

TEST_F(Exceptions, ALateTickComesOnceAndThePhaseIsKept) {
  TTestForm* form = Create();
  app->ShowMainForm();
  // The system is busy from 0.5 s to 3.7 s: the ticks due at 1, 2 and 3 s come as one.
  bed.At(0.5, [&] { bed.Stall(3.2); });
  bed.RunFor(3.8);
  EXPECT_EQ(form->ticks, 1);
  bed.RunFor(0.3);  // the next one keeps the phase: 4.0 s
  EXPECT_EQ(form->ticks, 2);

  // Enabling an enabled timer changes nothing; disabling and enabling starts a new period.
  form->Timer1->SetEnabled(true);
  // Had enabling restarted the period at 4.1 s, the next tick would be due at 5.1 s and the count
  // would still be 2 here.
  bed.RunFor(0.95);  // 5.05
  EXPECT_EQ(form->ticks, 3);
  form->Timer1->SetEnabled(false);
  form->Timer1->SetEnabled(true);  // next at 6.05
  // This stops at 6.02 s, past the 6.0 s of the old phase but short of 6.05 s, so an unchanged
  // count proves that the period began anew.
  bed.RunFor(0.97);
  EXPECT_EQ(form->ticks, 3);
  bed.RunFor(0.05);
  EXPECT_EQ(form->ticks, 4);
}

TEST_F(Exceptions, FocusRequestOnAnInvisibleWindowFailsButTheControlStaysActive) {
  TTestForm* form = Create();
  // The control is made active before the request fails, and showing the form then gives it the
  // focus. Called outside a handler, the exception reaches the caller instead of a box.
  EXPECT_THROW(form->Button1->SetFocus(), tk::EInvalidOperation);
  EXPECT_EQ(form->ActiveControl(), form->Button1);
  app->ShowMainForm();
  EXPECT_EQ(form->FocusedControl(), form->Button1);
}

}  // namespace
