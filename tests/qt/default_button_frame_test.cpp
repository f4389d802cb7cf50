// The default-button frame as Qt draws it (QPushButton::isDefault of the real widgets): on the
// focused push button alone; while the focus is anywhere else, on every button marked Default,
// enabled or not, which on the main window is both "start" and "stop".
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "moxel_on_qt.h"

namespace {

// The buttons of the form that Qt draws with the default frame, by name, in creation order.
std::string Framed(const tk::TForm* form) {
  std::string names;
  for (const auto& component : form->Components()) {
    auto* button = dynamic_cast<tk::TButton*>(component.get());
    auto* widget = button ? qobject_cast<QPushButton*>(MoxelOnQt::W(button)) : nullptr;
    if (!widget || !widget->isDefault()) continue;
    names += (names.empty() ? "" : ",") + button->Name();
  }
  return names;
}

struct Step {
  const char* what;
  std::function<void()> act;
  const char* focused;  // by the core's account, "" for the window itself
  const char* framed;
};

void Walk(const tk::TForm* form, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(MoxelOnQt::Focused(form), step.focused) << step.what;
    EXPECT_EQ(Framed(form), step.framed) << step.what;
  }
}

class DefaultButtonFrame : public MoxelOnQt {};

TEST_F(DefaultButtonFrame, IsOnTheFocusedButtonElseOnBothDefaultButtonsInTheMainWindow) {
  Start();
  Walk(Form1,
       {
           {"at start-up both are disabled, and both framed", [] {}, "Edit1", "Button1,Button2"},
           {"a time enables start", [] { Type("3"); }, "Edit1", "Button1,Button2"},
           {"both enabled, a field focused", [] { Form1->Button2->SetEnabled(true); }, "Edit1", "Button1,Button2"},
           {"stop focused by code", [] { Form1->Button2->SetFocus(); }, "Button2", "Button2"},
           {"Shift+Tab to start", [] { Press(Qt::Key_Tab, Qt::ShiftModifier); }, "Button1", "Button1"},
           {"Tab to stop", [] { Press(Qt::Key_Tab); }, "Button2", "Button2"},
           {"Tab on to the check box", [] { Press(Qt::Key_Tab); }, "CheckBoxForce", "Button1,Button2"},
           {"a click into a field", [] { QTest::mouseClick(W(Form1->Edit3), Qt::LeftButton); }, "Edit3",
            "Button1,Button2"},
           {"start disabled: still both", [] { Form1->Button1->SetEnabled(false); }, "Edit3", "Button1,Button2"},
       });
}

TEST_F(DefaultButtonFrame, ADisabledFocusedButtonGivesTheFrameBackToBothDefaultButtons) {
  Start();
  Type("3");
  Form1->Button1->SetFocus();
  ASSERT_EQ(Framed(Form1), "Button1");
  // Space starts the countdown: start is disabled with the focus on it, stop enabled.
  Press(Qt::Key_Space);
  ASSERT_TRUE(Form1->Timer1->Enabled());
  EXPECT_EQ(Focused(), "");
  EXPECT_EQ(Framed(Form1), "Button1,Button2");
  // Enter still goes by the core's rule alone: stop is pressed once.
  Press(Qt::Key_Return);
  EXPECT_FALSE(Form1->Timer1->Enabled());
  EXPECT_EQ(Framed(Form1), "Button1,Button2");
}

TEST_F(DefaultButtonFrame, FollowsTheFocusInTheDialog) {
  Start();
  std::string framedOnMainWindow;
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(QTest::qWaitForWindowActive(W(Form2), kGiveUpMs));
    Walk(Form2, {
                    {"first showing", [] {}, "Button1", "Button1"},
                    {"Tab to Cancel", [] { Press(Qt::Key_Tab); }, "Button2", "Button2"},
                    {"arrow back", [] { Press(Qt::Key_Left); }, "Button1", "Button1"},
                    {"Cancel focused by code", [] { Form2->Button2->SetFocus(); }, "Button2", "Button2"},
                });
    framedOnMainWindow = Framed(Form1);
    Press(Qt::Key_Return);  // on the focused Cancel
  });
  EXPECT_EQ(Form2->ShowModal(), tk::mrNo);
  // The dialog's focus changes left the main window's frames alone.
  EXPECT_EQ(framedOnMainWindow, "Button1,Button2");
}

}  // namespace
