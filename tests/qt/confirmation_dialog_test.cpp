// The confirmation dialog as a real window: its keys, close box and mouse give their answers
// through the core's rules, the main window is disabled meanwhile, and its picture is drawn
// with its background colour left out.
#include <QCloseEvent>
#include <QImage>
#include <QLabel>
#include <QTimer>
#include <functional>
#include <ostream>
#include <string>

#include "moxel_on_qt.h"

namespace {

struct AnswerCase {
  const char* name;
  std::function<void()> act;
  int result;
};

void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

class DialogAnswers : public MoxelOnQt, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(DialogAnswers, GiveTheirResult) {
  Start();
  bool mainWindowDisabled = false;
  std::string focusAtFirstShowing;
  // Runs inside the modal showing, once the dialog is the active window.
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(QTest::qWaitForWindowActive(W(Form2), kGiveUpMs));
    mainWindowDisabled = !W(Form1)->isEnabled();
    focusAtFirstShowing = QtFocused(Form2);
    GetParam().act();
  });
  EXPECT_EQ(Form2->ShowModal(), GetParam().result);
  EXPECT_TRUE(mainWindowDisabled);
  EXPECT_EQ(focusAtFirstShowing, "Button1");
  EXPECT_TRUE(W(Form2)->isHidden());
  EXPECT_TRUE(W(Form1)->isEnabled());
  EXPECT_TRUE(QTest::qWaitForWindowActive(W(Form1), kGiveUpMs));
  // Back where it was in the main window.
  EXPECT_EQ(QtFocused(), "Edit1");
}

void CloseBox() {
  QCloseEvent close;
  QApplication::sendEvent(tk::QtBackend::WidgetOf(*Form2), &close);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DialogAnswers,
    ::testing::Values(AnswerCase{"EnterOnShutdownNow", [] { MoxelOnQt::Press(Qt::Key_Return); }, tk::mrYes},
                      AnswerCase{"EscapeWhileShutdownNowHasTheFocus", [] { MoxelOnQt::Press(Qt::Key_Escape); },
                                 tk::mrNo},
                      AnswerCase{"TabThenEnterOnCancel",
                                 [] {
                                   MoxelOnQt::Press(Qt::Key_Tab);
                                   MoxelOnQt::Press(Qt::Key_Return);
                                 },
                                 tk::mrNo},
                      AnswerCase{"ArrowThenSpaceOnCancel",
                                 [] {
                                   MoxelOnQt::Press(Qt::Key_Right);
                                   MoxelOnQt::Press(Qt::Key_Space);
                                 },
                                 tk::mrNo},
                      AnswerCase{"ShiftEnterDoesNothingThenCancelIsClicked",
                                 [] {
                                   MoxelOnQt::Press(Qt::Key_Return, Qt::ShiftModifier);
                                   EXPECT_EQ(Form2->ModalResult(), tk::mrNone) << "Shift+Enter answered";
                                   QTest::mouseClick(tk::QtBackend::WidgetOf(*Form2->Button2), Qt::LeftButton);
                                 },
                                 tk::mrNo},
                      AnswerCase{"CloseBox", CloseBox, tk::mrCancel},
                      AnswerCase{"AltF4", [] { MoxelOnQt::Press(Qt::Key_F4, Qt::AltModifier); }, tk::mrCancel}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

class DialogWindow : public MoxelOnQt {};

// The dialog is created hidden at start-up, but its widgets are made when it is first shown:
// what the core changed in the meantime must be on them then, and they stay for the next
// showing.
TEST_F(DialogWindow, IsMadeAtItsFirstShowingWithWhatTheCoreHoldsAndKept) {
  Start();
  EXPECT_EQ(W(Form2), nullptr);
  EXPECT_EQ(W(Form2->Label2), nullptr);
  Form2->SetCaption("REBOOT");
  Form2->Label3->SetCaption("seconds left");
  QString titleShown;
  QString unitShown;
  QString secondsShown;
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(QTest::qWaitForWindowActive(W(Form2), kGiveUpMs));
    titleShown = W(Form2)->windowTitle();
    unitShown = static_cast<QLabel*>(W(Form2->Label3))->text();
    secondsShown = static_cast<QLabel*>(W(Form2->Label2))->text();
    Press(Qt::Key_Escape);
  });
  EXPECT_EQ(Form2->ShowModal(), tk::mrNo);
  EXPECT_EQ(titleShown, "REBOOT");
  EXPECT_EQ(unitShown, "seconds left");
  EXPECT_EQ(secondsShown, "10");  // set by the dialog's own show handler
  QWidget* window = W(Form2);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isHidden());
  Form2->SetCaption("LOG-OFF");
  EXPECT_EQ(window->windowTitle(), "LOG-OFF");
}

class DialogPictureTransparency : public MoxelOnQt {};

TEST_F(DialogPictureTransparency, LeavesOutEveryPixelOfTheBottomLeftColour) {
  StartWithDialogWidgets();
  const auto& bytes = Form2->Image1->Picture();
  const QImage picture =
      QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "BMP").convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(picture.size(), QSize(32, 32));
  const QRgb key = picture.pixel(0, 31);

  QWidget* dialog = W(Form2);
  const QImage shown = dialog->grab(W(Form2->Image1)->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), QSize(32, 32));
  const QRgb face = dialog->palette().color(QPalette::Window).rgb();
  ASSERT_NE(face, key) << "the face colour must differ from the left-out colour for this test";

  int leftOut = 0;
  int drawn = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const QRgb source = picture.pixel(x, y);
      const QRgb expected = source == key ? face : source;
      ASSERT_EQ(shown.pixel(x, y), expected) << "at " << x << "," << y;
      ++(source == key ? leftOut : drawn);
    }
  }
  // The corners outside the rounded square and the white of the symbol show the face.
  EXPECT_EQ(shown.pixel(0, 0), face);
  EXPECT_EQ(shown.pixel(31, 31), face);
  EXPECT_GT(leftOut, 4);
  EXPECT_GT(drawn, 500);
}

}  // namespace
