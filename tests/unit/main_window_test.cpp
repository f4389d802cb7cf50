// The main window as it comes up, the Force warning, the keyboard rules and closing.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "moxel_test_bed.h"

namespace {

using tk::TKey;

class MainWindow : public MoxelTestBed {};

TEST_F(MainWindow, ComesUpIdleAsLaidOut) {
  Start();
  EXPECT_EQ(Form1->Caption(), "Moxel");
  EXPECT_EQ(app->Title(), "Moxel");
  EXPECT_EQ(Form1->Left(), 192);
  EXPECT_EQ(Form1->Top(), 149);
  EXPECT_EQ(Form1->ClientWidth(), 180);
  EXPECT_EQ(Form1->ClientHeight(), 178);
  EXPECT_EQ(Fields(), "0,0,0");
  EXPECT_FALSE(Form1->Button1->Enabled());
  EXPECT_FALSE(Form1->Button2->Enabled());
  EXPECT_FALSE(Form1->Timer1->Enabled());
  EXPECT_EQ(Form1->Timer1->Interval(), 1000u);
  EXPECT_EQ(Form1->ComboBoxMethod->ItemIndex(), 1);
  EXPECT_EQ(Form1->ComboBoxMethod->Text(), "Power-off");
  EXPECT_TRUE(Form1->CheckBoxForce->Checked());
  EXPECT_TRUE(Form1->LabelForce->Visible());
  // The focus in the hours field with its "0" selected.
  EXPECT_EQ(Focused(), "Edit1");
  EXPECT_EQ(Form1->Edit1->SelText(), "0");
  EXPECT_TRUE(bed.MessageBoxes().empty());
  EXPECT_TRUE(os.Calls().empty() || os.Calls().front().rfind("GetModuleFileNameA", 0) == 0);
}

TEST_F(MainWindow, ControlsStandWhereTheLayoutPutsThem) {
  Start();
  struct Place {
    const char* name;
    tk::TRect bounds;
  };
  const Place places[] = {
      {"Label4", {52, 9, 50, 13}},           {"Bevel9", {144, 4, 6, 5}},        {"Bevel3", {149, 4, 6, 8}},
      {"Bevel8", {174, 4, 6, 23}},           {"Bevel2", {10, 29, 153, 7}},      {"Edit1", {22, 37, 26, 21}},
      {"Edit2", {72, 37, 26, 21}},           {"Edit3", {122, 37, 26, 21}},      {"Label1", {52, 42, 6, 13}},
      {"ComboBoxMethod", {10, 70, 160, 21}}, {"LabelForce", {80, 100, 90, 24}}, {"CheckBoxForce", {10, 104, 53, 17}},
      {"Bevel1", {10, 128, 160, 31}},        {"Button1", {27, 138, 74, 23}},    {"Button2", {120, 138, 32, 23}},
      {"SpeedButton1", {146, 164, 33, 13}},  {"Label5", {3, 166, 125, 12}},
  };
  for (const Place& p : places) {
    auto* control = dynamic_cast<tk::TControl*>(Form1->FindComponent(p.name));
    ASSERT_NE(control, nullptr) << p.name;
    EXPECT_EQ(control->Bounds(), p.bounds) << p.name;
  }
  // Seven etched lines 5 pixels apart, each 3 pixels longer than the one to its left.
  const tk::TBevel* stairs[] = {Form1->Bevel9, Form1->Bevel3, Form1->Bevel4, Form1->Bevel5,
                                Form1->Bevel6, Form1->Bevel7, Form1->Bevel8};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(stairs[i]->Left(), 144 + 5 * i);
    EXPECT_EQ(stairs[i]->Height(), 5 + 3 * i);
    EXPECT_EQ(stairs[i]->Shape(), tk::TBevelShape::LeftLine);
  }
  EXPECT_EQ(Form1->LabelForce->Font().PixelHeight, 9);
  EXPECT_EQ(Form1->LabelForce->Font().Name, "Verdana");
  EXPECT_EQ(Form1->Edit1->MaxLength(), 2);
}

TEST_F(MainWindow, LayoutScalesWithTheScreensResolution) {
  bed.pixelsPerInch = 144;
  Start();
  EXPECT_EQ(Form1->ClientWidth(), 270);
  EXPECT_EQ(Form1->Edit1->Bounds(), (tk::TRect{33, 56, 39, 32}));
  EXPECT_EQ(Form1->Edit1->Font().PixelHeight, 17);
  EXPECT_EQ(Form1->Left(), 192);  // the designed position is not scaled
}

TEST_F(MainWindow, ForceWarningFollowsTheBox) {
  Start();
  bed.Click(*Form1->CheckBoxForce);
  EXPECT_FALSE(Form1->CheckBoxForce->Checked());
  EXPECT_FALSE(Form1->LabelForce->Visible());
  bed.PressKey(TKey::Space);  // the box has the focus after the click
  EXPECT_TRUE(Form1->CheckBoxForce->Checked());
  EXPECT_TRUE(Form1->LabelForce->Visible());

  // Setting the state the box already has runs no handler: the label stays as it is.
  Form1->LabelForce->SetVisible(false);
  Form1->CheckBoxForce->SetChecked(true);
  EXPECT_FALSE(Form1->LabelForce->Visible());
  // A real change by code runs it.
  Form1->CheckBoxForce->SetChecked(false);
  Form1->CheckBoxForce->SetChecked(true);
  EXPECT_TRUE(Form1->LabelForce->Visible());
}

TEST_F(MainWindow, TabMovesThroughTheTabOrderSkippingDisabledControls) {
  Start();
  std::vector<std::string> visited;
  for (int i = 0; i < 5; ++i) {
    bed.PressKey(TKey::Tab);
    visited.push_back(Focused());
  }
  // "start" and "stop" are disabled: hours, minutes, seconds, Force, list, and round again.
  EXPECT_EQ(visited, (std::vector<std::string>{"Edit2", "Edit3", "CheckBoxForce", "ComboBoxMethod", "Edit1"}));
  bed.PressKey(TKey::Tab, {.Shift = true});
  EXPECT_EQ(Focused(), "ComboBoxMethod");

  // With a valid time "start" joins the order.
  Form1->Edit3->SetText("5");
  Form1->Edit1->SetFocus();
  bed.PressKey(TKey::Tab);
  bed.PressKey(TKey::Tab);
  bed.PressKey(TKey::Tab);
  EXPECT_EQ(Focused(), "Button1");
}

TEST_F(MainWindow, TabSelectsTheWholeTextAMouseClickDoesNot) {
  Start();
  Form1->Edit2->SetText("42");
  bed.PressKey(TKey::Tab);
  EXPECT_EQ(Focused(), "Edit2");
  EXPECT_EQ(Form1->Edit2->SelText(), "42");
  bed.Click(*Form1->Edit3);
  Form1->Edit3->SetSelection(1, 0);
  bed.Click(*Form1->Edit2);
  EXPECT_EQ(Focused(), "Edit2");
  EXPECT_EQ(Form1->Edit2->SelLength(), 0);
}

TEST_F(MainWindow, EnterOffersTheKeyToStartThenStop) {
  Start();
  // Both disabled: nothing happens.
  bed.PressKey(TKey::Enter);
  EXPECT_FALSE(Form1->Timer1->Enabled());
  EXPECT_FALSE(Form1->Edit1->ReadOnly());

  bed.Type("1");  // the hours field has the focus with its text selected
  EXPECT_EQ(Fields(), "1,0,0");
  ASSERT_TRUE(Form1->Button1->Enabled());
  bed.PressKey(TKey::Enter);
  EXPECT_TRUE(Form1->Timer1->Enabled());
  EXPECT_TRUE(Form1->Button2->Enabled());

  // Modifiers keep Enter from pressing anything.
  bed.PressKey(TKey::Enter, {.Ctrl = true});
  EXPECT_TRUE(Form1->Timer1->Enabled());

  bed.PressKey(TKey::Enter);  // still in the field: now "stop"
  EXPECT_FALSE(Form1->Timer1->Enabled());
  EXPECT_TRUE(Form1->Button1->Enabled());
  EXPECT_FALSE(Form1->Edit1->ReadOnly());
}

TEST_F(MainWindow, EnterFromTheCheckBoxAndTheListGoesToTheDefaultButtons) {
  Start();
  Form1->Edit3->SetText("9");
  for (tk::TWinControl* from :
       {static_cast<tk::TWinControl*>(Form1->CheckBoxForce), static_cast<tk::TWinControl*>(Form1->ComboBoxMethod)}) {
    from->SetFocus();
    bed.PressKey(TKey::Enter);
    EXPECT_TRUE(Form1->Button2->Enabled()) << from->Name();
    from->SetFocus();
    bed.PressKey(TKey::Enter);
    EXPECT_TRUE(Form1->Button1->Enabled()) << from->Name();
  }
}

TEST_F(MainWindow, SpaceOnStartStartsThenTheFocusIsNowhereAndEnterStops) {
  Start();
  Form1->Edit3->SetText("30");
  Form1->Button1->SetFocus();
  bed.PressKey(TKey::Space);
  EXPECT_TRUE(Form1->Timer1->Enabled());
  // The disabled button lost the focus and no control has it.
  EXPECT_EQ(Focused(), "");
  EXPECT_TRUE(Form1->IsActiveWindow());
  bed.PressKey(TKey::Space);
  EXPECT_TRUE(Form1->Timer1->Enabled());
  bed.PressKey(TKey::Enter);
  EXPECT_FALSE(Form1->Timer1->Enabled());
  EXPECT_TRUE(Form1->Button1->Enabled());
}

// Alt+Space is the window menu's key: the form leaves it to the platform (it is not used) on
// the check box and on the buttons alike, and Space alone still acts.
TEST_F(MainWindow, AltSpaceIsLeftToTheWindowMenu) {
  Start();
  Form1->Edit3->SetText("30");
  for (tk::TWinControl* on :
       {static_cast<tk::TWinControl*>(Form1->CheckBoxForce), static_cast<tk::TWinControl*>(Form1->Button1)}) {
    on->SetFocus();
    EXPECT_FALSE(Form1->UserKey(TKey::Space, {.Alt = true})) << on->Name();
    EXPECT_TRUE(Form1->CheckBoxForce->Checked()) << on->Name();
    EXPECT_FALSE(Form1->Timer1->Enabled()) << on->Name();
  }
  Form1->CheckBoxForce->SetFocus();
  EXPECT_TRUE(Form1->UserKey(TKey::Space, {.Ctrl = true}));
  EXPECT_FALSE(Form1->CheckBoxForce->Checked());
}

// Which buttons wear the default-button frame, as each backend draws it: the focused push
// button alone; with the focus anywhere else, both of the window's default buttons, whether
// or not Enter would press them now.
TEST_F(MainWindow, TheDefaultFrameIsOnTheFocusedButtonElseOnBothDefaultButtons) {
  Start();
  const auto framed = [] {
    std::string names;
    for (const tk::TButton* button : {Form1->Button1, Form1->Button2})
      if (Form1->WearsDefaultFrame(*button)) names += (names.empty() ? "" : ",") + button->Name();
    return names;
  };
  struct Step {
    const char* what;
    std::function<void()> act;
    const char* framed;
  };
  const Step steps[] = {
      {"at start-up, both disabled, the focus in a field", [] {}, "Button1,Button2"},
      {"a time enables start", [] { Form1->Edit3->SetText("30"); }, "Button1,Button2"},
      {"start focused", [] { Form1->Button1->SetFocus(); }, "Button1"},
      {"Tab past the disabled stop to the check box", [&] { bed.PressKey(TKey::Tab); }, "Button1,Button2"},
      {"stop enabled and focused",
       [] {
         Form1->Button2->SetEnabled(true);
         Form1->Button2->SetFocus();
       },
       "Button2"},
      {"the list focused", [] { Form1->ComboBoxMethod->SetFocus(); }, "Button1,Button2"},
      {"start pressed by Space: the focus on the window itself",
       [&] {
         Form1->Button1->SetFocus();
         bed.PressKey(TKey::Space);
       },
       "Button1,Button2"},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(framed(), step.framed) << step.what;
  }
}

TEST_F(MainWindow, EnterOnAFocusedButtonPressesThatButton) {
  Start();
  Form1->Edit3->SetText("30");
  Form1->Button1->SetFocus();
  bed.PressKey(TKey::Enter);
  EXPECT_TRUE(Form1->Button2->Enabled());
  Form1->Button2->SetFocus();
  bed.PressKey(TKey::Enter);
  EXPECT_FALSE(Form1->Button2->Enabled());
  EXPECT_TRUE(Form1->Button1->Enabled());
}

TEST_F(MainWindow, EscapeDoesNothing) {
  Start();
  Form1->Edit3->SetText("30");
  bed.PressKey(TKey::Enter);
  bed.PressKey(TKey::Escape);
  EXPECT_TRUE(Form1->Timer1->Enabled());
  EXPECT_TRUE(Form1->Visible());
  EXPECT_FALSE(app->Terminated());
}

TEST_F(MainWindow, ClosingDuringACountdownEndsWithoutAnyAction) {
  Start();
  Form1->Edit3->SetText("2");
  bed.PressKey(TKey::Enter);
  bed.At(1.5, [&] { bed.CloseWindow(*Form1); });
  bed.RunUntil([&] { return app->Terminated(); }, 10);
  EXPECT_TRUE(app->Terminated());
  bed.RunFor(5);
  for (const std::string& call : os.Calls()) {
    EXPECT_EQ(call.find("ExitWindowsEx"), std::string::npos);
    EXPECT_EQ(call.find("SetSystemPowerState"), std::string::npos);
  }
}

TEST_F(MainWindow, CountdownGoesOnWhileAMessageBoxIsOpen) {
  Start();
  bed.autoCloseMessageBoxes = false;
  Form1->Edit2->SetText("1");
  bed.PressKey(TKey::Enter);
  bed.At(0.5, [&] { bed.Click(*Form1->SpeedButton1); });
  bed.At(10.5, [&] {
    EXPECT_TRUE(bed.MessageBoxOpen());
    EXPECT_EQ(Fields(), "0,0,50");
    EXPECT_FALSE(Form1->Enabled());  // the box disables the window while it is open
    bed.CloseMessageBox();
  });
  bed.RunFor(11);
  EXPECT_TRUE(Form1->Enabled());
  EXPECT_TRUE(Form1->IsActiveWindow());
  ASSERT_EQ(bed.MessageBoxes().size(), 1u);
  EXPECT_EQ(bed.MessageBoxes()[0].caption, "Moxel");
  EXPECT_EQ(bed.MessageBoxes()[0].flags, sys::kMbOk);
}

TEST_F(MainWindow, ShowCommandStartsMinimizedWithoutActivating) {
  bed.showCommand = tk::TShowCommand::Minimized;
  Start();
  EXPECT_TRUE(Form1->Visible());
  EXPECT_FALSE(Form1->IsActiveWindow());
  // Restored by the user: the first activation puts the focus in the hours field.
  Form1->UserActivated();
  EXPECT_EQ(Focused(), "Edit1");
  EXPECT_EQ(Form1->Edit1->SelText(), "0");
}

// Started normally or maximised the window comes up active, with the focus where the creation
// left the active control (the hours field, or the field a command-line time put it in) and
// its text selected; only the minimised start leaves it inactive.
struct ShowCase {
  const char* name;
  tk::TShowCommand command;
  std::vector<std::string> arguments;
  const char* focused;
  const char* selected;
};

void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }

class StartedAs : public MoxelTestBed, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(StartedAs, ComesUpActiveWithTheFocusChosenAtCreation) {
  const ShowCase& c = GetParam();
  bed.showCommand = c.command;
  Start(c.arguments);
  EXPECT_TRUE(Form1->Visible());
  EXPECT_TRUE(Form1->IsActiveWindow());
  EXPECT_EQ(Focused(), c.focused);
  auto* field = dynamic_cast<tk::TEdit*>(Form1->FocusedControl());
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->SelText(), c.selected);
  // Typing goes to the focused field and replaces what was selected.
  bed.Type("7");
  EXPECT_EQ(field->Text(), "7");
}

INSTANTIATE_TEST_SUITE_P(
    ShowCommands, StartedAs,
    ::testing::Values(ShowCase{"Normal", tk::TShowCommand::Normal, {}, "Edit1", "0"},
                      ShowCase{"Maximized", tk::TShowCommand::Maximized, {}, "Edit1", "0"},
                      ShowCase{"MaximizedWithABadMinutesField", tk::TShowCommand::Maximized, {"1:x:0"}, "Edit2", "x"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
