// The main window's keys through Qt's event system: Tab, Enter, Space and the arrows act by
// the core's rules only, and Qt's focus always stands where the core has it.
#include <QAbstractItemView>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>
#include <ostream>
#include <vector>

#include "moxel_on_qt.h"

namespace {

class Keyboard : public MoxelOnQt {};

TEST_F(Keyboard, TabFollowsTheTabOrderSkipsDisabledControlsAndSelectsTheText) {
  Start();
  Form1->Edit2->SetText("00");  // still no time: "start" stays disabled
  Form1->Edit1->SetFocus();
  std::vector<std::string> visited;
  for (int i = 0; i < 5; ++i) {
    Press(Qt::Key_Tab);
    ASSERT_EQ(QtFocused(), Focused()) << "after Tab " << i + 1;
    visited.push_back(Focused());
  }
  // "start" and "stop" are disabled.
  EXPECT_EQ(visited, (std::vector<std::string>{"Edit2", "Edit3", "CheckBoxForce", "ComboBoxMethod", "Edit1"}));
  Press(Qt::Key_Tab);
  EXPECT_EQ(E(Form1->Edit2)->selectedText(), "00");
  Press(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(QtFocused(), "Edit1");
  EXPECT_EQ(E(Form1->Edit1)->selectedText(), "0");
  Press(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QtFocused(), "ComboBoxMethod");
  EXPECT_EQ(Focused(), "ComboBoxMethod");
}

TEST_F(Keyboard, EnterInAFieldPressesStartThenStop) {
  Start();
  Press(Qt::Key_Return);  // both disabled: nothing
  EXPECT_FALSE(Form1->Timer1->Enabled());
  Type("2");  // two hours: this countdown never comes near its end here
  Press(Qt::Key_Return);
  EXPECT_TRUE(Form1->Timer1->Enabled());
  EXPECT_TRUE(W(Form1->Button2)->isEnabled());
  EXPECT_FALSE(W(Form1->Button1)->isEnabled());
  EXPECT_EQ(QtFocused(), "Edit1");
  Press(Qt::Key_Enter);  // the keypad's Enter is Enter too
  EXPECT_FALSE(Form1->Timer1->Enabled());
  EXPECT_TRUE(W(Form1->Button1)->isEnabled());
  EXPECT_FALSE(E(Form1->Edit1)->isReadOnly());
}

TEST_F(Keyboard, SpaceOnStartLeavesTheFocusOnTheWindowWhereEnterPressesStop) {
  Start();
  Type("3");
  Form1->Button1->SetFocus();
  ASSERT_EQ(QtFocused(), "Button1");
  Press(Qt::Key_Space);
  EXPECT_TRUE(Form1->Timer1->Enabled());
  // The disabled button gave the focus to the window itself, not to the next control.
  EXPECT_EQ(Focused(), "");
  EXPECT_EQ(QApplication::focusWidget(), W(Form1));
  Press(Qt::Key_Return);
  EXPECT_FALSE(Form1->Timer1->Enabled());
  EXPECT_TRUE(Form1->Button1->Enabled());
  EXPECT_FALSE(Form1->Button2->Enabled());
}

TEST_F(Keyboard, ArrowsMoveTheFocusFromTheCheckBoxButChangeTheListsSelection) {
  Start();
  Form1->CheckBoxForce->SetFocus();
  Press(Qt::Key_Down);
  EXPECT_EQ(Focused(), "ComboBoxMethod");
  EXPECT_EQ(QtFocused(), "ComboBoxMethod");
  Press(Qt::Key_Down);
  EXPECT_EQ(Form1->ComboBoxMethod->ItemIndex(), 2);
  EXPECT_EQ(Form1->ComboBoxMethod->Text(), "Reboot");
  EXPECT_EQ(QtFocused(), "ComboBoxMethod");
  // A selection made by code shows in the list.
  Form1->ComboBoxMethod->SetItemIndex(5);
  EXPECT_EQ(static_cast<QComboBox*>(W(Form1->ComboBoxMethod))->currentText(), "Monitor-off");
  Press(Qt::Key_Up);
  EXPECT_EQ(Form1->ComboBoxMethod->ItemIndex(), 4);
}

TEST_F(Keyboard, TheCheckBoxTogglesOnceBySpaceAndByMouse) {
  Start();
  Form1->CheckBoxForce->SetFocus();
  auto* box = static_cast<QCheckBox*>(W(Form1->CheckBoxForce));
  Press(Qt::Key_Space);
  EXPECT_FALSE(Form1->CheckBoxForce->Checked());
  EXPECT_FALSE(box->isChecked());
  EXPECT_TRUE(W(Form1->LabelForce)->isHidden());

  Form1->Edit1->SetFocus();
  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_TRUE(Form1->CheckBoxForce->Checked());
  EXPECT_TRUE(box->isChecked());
  EXPECT_FALSE(W(Form1->LabelForce)->isHidden());
  // The click gave the box the focus, and the core knows it.
  EXPECT_EQ(Focused(), "CheckBoxForce");
  EXPECT_EQ(QtFocused(), "CheckBoxForce");
}

// Alt+Space is the window menu's key: it presses no button and toggles no box, neither by the
// core's rules nor by Qt's own buttons, which act on the space bar whatever is held with it.
TEST_F(Keyboard, AltSpacePressesNothing) {
  Start();
  Type("3");
  for (tk::TWinControl* on :
       {static_cast<tk::TWinControl*>(Form1->CheckBoxForce), static_cast<tk::TWinControl*>(Form1->Button1)}) {
    on->SetFocus();
    ASSERT_EQ(QtFocused(), on->Name());
    Press(Qt::Key_Space, Qt::AltModifier);
    EXPECT_TRUE(Form1->CheckBoxForce->Checked()) << on->Name();
    EXPECT_TRUE(static_cast<QCheckBox*>(W(Form1->CheckBoxForce))->isChecked()) << on->Name();
    EXPECT_FALSE(Form1->Timer1->Enabled()) << on->Name();
  }
}

TEST_F(Keyboard, HoldingSpaceOnTheCheckBoxTogglesItOncePerPress) {
  Start();
  Form1->CheckBoxForce->SetFocus();
  auto* box = static_cast<QCheckBox*>(W(Form1->CheckBoxForce));
  // A held key as Qt delivers it: a press, auto-repeated release and press pairs, a release.
  // An odd number of repeats would bring a box toggled on every press back where it was.
  const auto hold = [](int repeats) {
    const auto send = [](QEvent::Type type, bool autoRepeat) {
      QKeyEvent event(type, Qt::Key_Space, Qt::NoModifier, " ", autoRepeat);
      QApplication::sendEvent(QApplication::focusWidget(), &event);
    };
    send(QEvent::KeyPress, false);
    for (int i = 0; i < repeats; ++i) {
      send(QEvent::KeyRelease, true);
      send(QEvent::KeyPress, true);
    }
    send(QEvent::KeyRelease, false);
  };

  hold(5);
  EXPECT_FALSE(Form1->CheckBoxForce->Checked());
  EXPECT_FALSE(box->isChecked());
  EXPECT_TRUE(W(Form1->LabelForce)->isHidden());
  // The release ended the press: the next one toggles again.
  hold(5);
  EXPECT_TRUE(Form1->CheckBoxForce->Checked());
  EXPECT_TRUE(box->isChecked());
  EXPECT_FALSE(W(Form1->LabelForce)->isHidden());
}

TEST_F(Keyboard, AClickIntoAFieldPlacesTheCaretWithoutSelecting) {
  Start();
  Form1->Edit3->SetText("4");
  QTest::mouseClick(W(Form1->Edit3), Qt::LeftButton, Qt::NoModifier, QPoint(3, 10));
  EXPECT_EQ(Focused(), "Edit3");
  EXPECT_EQ(QtFocused(), "Edit3");
  EXPECT_FALSE(E(Form1->Edit3)->hasSelectedText());
  EXPECT_EQ(Form1->Edit3->SelLength(), 0);
  Type("1");  // at the caret, not over the text
  EXPECT_EQ(Form1->Edit3->Text().size(), 2u);
  EXPECT_EQ(Form1->Edit3->Text(), E(Form1->Edit3)->text().toStdString());
}

// While the method list is dropped down, Enter and Esc are the list's: Enter takes the item
// under the highlight and closes the list, Esc closes it and keeps the selection; neither
// reaches the main window's default buttons ("start" when idle, "stop" while running).
struct OpenListCase {
  const char* name;
  bool running;
  Qt::Key key;
  int index;  // the selection once the list has closed
};

void PrintTo(const OpenListCase& c, std::ostream* os) { *os << c.name; }

class OpenList : public Keyboard, public ::testing::WithParamInterface<OpenListCase> {
 protected:
  static QComboBox* Combo() { return static_cast<QComboBox*>(W(Form1->ComboBoxMethod)); }
  static bool Dropped() { return Combo()->view()->isVisible(); }
  // A key as the platform delivers it: to the window with the keyboard focus, from where Qt
  // routes it to an open popup.
  static void PressOnScreen(Qt::Key key) {
    QWindow* window = QGuiApplication::focusWindow();
    if (window == nullptr) window = W(Form1)->windowHandle();
    QTest::keyClick(window, key);
  }
};

TEST_P(OpenList, EnterAndEscapeBelongToTheList) {
  const OpenListCase& c = GetParam();
  Start();
  Type("2");  // two hours: "start" enabled, and a countdown that never ends here
  ASSERT_TRUE(Form1->Button1->Enabled());
  if (c.running) {
    Press(Qt::Key_Return);
    ASSERT_TRUE(Form1->Timer1->Enabled());
  }
  Form1->ComboBoxMethod->SetFocus();
  ASSERT_EQ(QtFocused(), "ComboBoxMethod");
  Press(Qt::Key_F4);
  ASSERT_TRUE(QTest::qWaitFor(Dropped, kGiveUpMs));
  EXPECT_EQ(Focused(), "ComboBoxMethod");
  PressOnScreen(Qt::Key_Down);  // the highlight moves to "Reboot"
  ASSERT_TRUE(Dropped());
  PressOnScreen(c.key);
  ASSERT_TRUE(QTest::qWaitFor([] { return !Dropped(); }, kGiveUpMs));

  EXPECT_EQ(Form1->ComboBoxMethod->ItemIndex(), c.index);
  EXPECT_EQ(Combo()->currentIndex(), c.index);
  // No button was pressed: the countdown is as it was.
  EXPECT_EQ(Form1->Timer1->Enabled(), c.running);
  EXPECT_EQ(Form1->Button1->Enabled(), !c.running);
  EXPECT_EQ(Form1->Button2->Enabled(), c.running);
  EXPECT_EQ(Form1->Edit1->ReadOnly(), c.running);
  EXPECT_TRUE(W(Form1)->isVisible());
  EXPECT_EQ(Focused(), "ComboBoxMethod");
  EXPECT_EQ(QtFocused(), "ComboBoxMethod");

  // With the list closed again, Enter goes to the default buttons as from any control.
  PressOnScreen(Qt::Key_Return);
  EXPECT_EQ(Form1->Timer1->Enabled(), !c.running);
}

INSTANTIATE_TEST_SUITE_P(Keys, OpenList,
                         ::testing::Values(OpenListCase{"EnterWhileIdle", false, Qt::Key_Return, 2},
                                           OpenListCase{"EnterWhileRunning", true, Qt::Key_Return, 2},
                                           OpenListCase{"EscapeWhileIdle", false, Qt::Key_Escape, 1},
                                           OpenListCase{"EscapeWhileRunning", true, Qt::Key_Escape, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
