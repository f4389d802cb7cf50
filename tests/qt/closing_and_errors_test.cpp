// The close box, exceptions raised from Qt's signal and timer paths, and the real message box.
#include <QAbstractButton>
#include <QCloseEvent>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "moxel_on_qt.h"

namespace {

class Closing : public MoxelOnQt {};

// Both halves send the close event straight to the widget, so the answer is read from the event
// itself: refused while the core has the form disabled, acted on once it is enabled again.
TEST_F(Closing, TheCloseBoxEndsTheProgramUnlessTheWindowIsDisabled) {
  Start();
  Form1->SetEnabled(false);  // as under a modal window
  // A QCloseEvent starts out accepted, so finding it not accepted below proves that the window's
  // handler refused it. The second half needs a fresh event for the same reason.
  QCloseEvent refused;
  QApplication::sendEvent(W(Form1), &refused);
  EXPECT_FALSE(refused.isAccepted());
  EXPECT_FALSE(app->Terminated());
  EXPECT_TRUE(W(Form1)->isVisible());

  Form1->SetEnabled(true);
  QCloseEvent close;
  QApplication::sendEvent(W(Form1), &close);
  // Qt does not close the window itself; the core hides it and ends the program.
  EXPECT_FALSE(close.isAccepted());
  EXPECT_TRUE(app->Terminated());
  EXPECT_TRUE(W(Form1)->isHidden());
  // Ending through the close box is no failure, so nothing may have been reported.
  EXPECT_TRUE(boxes.empty());
}

struct FailureCase {
  // Becomes the last part of the test's name, as in
  // Paths/HandlerFailures.AreReportedAndTheProgramGoesOn/TimerTicked, so it must be unique in its
  // suite and hold only letters, digits and underscores.
  const char* name;
  // Makes a handler fail, then has Qt deliver the input or tick that runs it.
  std::function<void()> fail;
  // What stays done after the report.
  std::function<void()> check;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class HandlerFailures : public MoxelOnQt, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(HandlerFailures, AreReportedAndTheProgramGoesOn) {
  Start();
  GetParam().fail();
  // A click or keystroke has run its handler by the time fail() returns, but a timer tick needs
  // the event loop, which this wait keeps turning.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, kGiveUpMs));
  // Comparing the whole vector also demands that there was exactly one report. The thrown "boom"
  // gains its full stop on the way.
  EXPECT_EQ(boxes, (std::vector<std::string>{"Moxel: boom."}));
  EXPECT_EQ(boxFlags, (std::vector<unsigned>{0x10u}));
  // Must come before the typing below: the timer case stops its timer here, or further ticks would
  // go on failing.
  GetParam().check();
  EXPECT_FALSE(app->Terminated());
  EXPECT_TRUE(W(Form1)->isEnabled());
  // Input still works: the next keystroke reaches the field.
  Form1->Edit3->SetFocus();
  Type("4");
  EXPECT_EQ(Form1->Edit3->Text(), "4");
}

// Fits OnClick, OnChange and OnTimer alike, so one function serves every case.
[[noreturn]] void Boom(tk::TObject*) { throw tk::Exception("boom"); }

// The lambdas are only stored at registration; they use Form1 when the test body calls them, after
// Start().
INSTANTIATE_TEST_SUITE_P(
    Paths, HandlerFailures,
    ::testing::Values(FailureCase{"ButtonClicked",
                                  [] {
                                    Form1->Edit1->SetText("1");
                                    Form1->Button1->OnClick = Boom;
                                    QTest::mouseClick(MoxelOnQt::W(Form1->Button1), Qt::LeftButton);
                                  },
                                  [] { EXPECT_EQ(MoxelOnQt::QtFocused(), "Button1"); }},
                      FailureCase{"TextEdited",
                                  [] {
                                    Form1->Edit1->OnChange = Boom;
                                    MoxelOnQt::Type("5");
                                  },
                                  [] {
                                    // The failing handler does not undo the edit: the core's text
                                    // and the Qt field's both keep the "5".
                                    EXPECT_EQ(Form1->Edit1->Text(), "5");
                                    EXPECT_EQ(MoxelOnQt::E(Form1->Edit1)->text(), "5");
                                  }},
                      FailureCase{"CheckBoxClicked",
                                  [] {
                                    Form1->CheckBoxForce->OnClick = Boom;
                                    QTest::mouseClick(MoxelOnQt::W(Form1->CheckBoxForce), Qt::LeftButton);
                                  },
                                  [] {
                                    // QCheckBox toggles itself on a click, so the core's state and
                                    // the widget's are checked separately; both must read
                                    // unchecked after the failure.
                                    EXPECT_FALSE(Form1->CheckBoxForce->Checked());
                                    EXPECT_FALSE(
                                        static_cast<QCheckBox*>(MoxelOnQt::W(Form1->CheckBoxForce))->isChecked());
                                  }},
                      FailureCase{"TimerTicked",
                                  [] {
                                    // Set before the timer is enabled, so that the first tick
                                    // already fails.
                                    Form1->Timer1->OnTimer = Boom;
                                    Form1->Timer1->SetInterval(20);
                                    Form1->Timer1->SetEnabled(true);
                                  },
                                  [] { Form1->Timer1->SetEnabled(false); }}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

struct BoxCase {
  const char* name;
  std::function<void()> open;
  const char* text;
  QMessageBox::Icon icon;
};

void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.name; }

class RealMessageBox : public MoxelOnQt, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(RealMessageBox, ShowsCaptionTextAndIconAsGivenWithOneOkButton) {
  Start();
  // Without the hook the backend shows a real QMessageBox, which blocks its opener until it is
  // answered.
  backend.messageBoxHook = nullptr;
  // Copies of what the box showed, since it is examined only after it has closed. Icon starts at
  // the value the About case expects, so there the title and the stopped timer show that the box
  // was really read.
  QString title;
  QString text;
  Qt::TextFormat format = Qt::AutoText;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  qsizetype buttons = 0;
  bool mainWindowDisabled = false;
  // Reads the box once it is up, then presses OK.
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // The cast gives null when no modal widget is up or it is another kind; the next tick then
    // tries again.
    auto* box = dynamic_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    // Stopping also records that a box was found, which the check after open() relies on.
    poll.stop();
    title = box->windowTitle();
    text = box->text();
    format = box->textFormat();
    icon = box->icon();
    buttons = box->buttons().size();
    mainWindowDisabled = !W(Form1)->isEnabled();
    // Ends the modal loop, letting open() return; everything must have been read by now.
    box->button(QMessageBox::Ok)->click();
  });
  // Has to run before open(), which does not return while the box is up; the ticks arrive through
  // the box's own event loop.
  poll.start();
  GetParam().open();
  EXPECT_FALSE(poll.isActive()) << "no message box came up";
  poll.stop();

  EXPECT_EQ(title, "Moxel");
  EXPECT_EQ(text.toStdString(), GetParam().text);
  // Under AutoText, Qt could take a message that looks like markup for rich text.
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_EQ(icon, GetParam().icon);
  EXPECT_EQ(buttons, 1);
  EXPECT_TRUE(mainWindowDisabled);
  // Afterwards the main window takes input again, the focus where it was.
  EXPECT_TRUE(W(Form1)->isEnabled());
  // The window system hands activation back asynchronously, so focus is compared only after this
  // wait.
  EXPECT_TRUE(QTest::qWaitForWindowActive(W(Form1), kGiveUpMs));
  EXPECT_EQ(QtFocused(), Focused());
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, RealMessageBox,
    ::testing::Values(BoxCase{"About", [] { QTest::mouseClick(MoxelOnQt::W(Form1->SpeedButton1), Qt::LeftButton); },
                              "Moxel vN/A\n\nA shutdown timer.\nSet the time, pick the method, press start.",
                              QMessageBox::NoIcon},
                      BoxCase{"ErrorReport",
                              [] {
                                Form1->Edit1->OnChange = Boom;
                                MoxelOnQt::Type("<");
                              },
                              "boom.", QMessageBox::Critical}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

}  // namespace
