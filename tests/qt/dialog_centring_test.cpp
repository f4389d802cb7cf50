// Where the confirmation dialog appears at its first showing with two monitors: centred on
// the whole monitor of the window that was active then, or on the primary one when none of
// the program's windows was (another program's window was active).
#include <QScreen>
#include <QTimer>
#include <functional>
#include <ostream>
#include <string>

#include "moxel_on_qt.h"
#include "two_screens.h"

namespace {

QScreen* ScreenNamed(const char* name) {
  for (QScreen* screen : QGuiApplication::screens())
    if (screen->name() == QLatin1String(name)) return screen;
  return nullptr;
}

struct CentringCase {
  const char* name;
  QPoint mainWindowAt;
  bool strangerActive;  // a window that is no form of the program, beside the main window
  const char* expectedScreen;
};

void PrintTo(const CentringCase& c, std::ostream* out) { *out << c.name; }

class DialogCentring : public MoxelOnQt, public ::testing::WithParamInterface<CentringCase> {};

TEST_P(DialogCentring, IsOnTheWholeScreenOfTheActiveWindow) {
  const CentringCase& c = GetParam();
  QScreen* mainScreen = QGuiApplication::screenAt(c.mainWindowAt);
  QScreen* expected = ScreenNamed(c.expectedScreen);
  ASSERT_EQ(QGuiApplication::screens().size(), 2) << "the platform did not take the two screens";
  ASSERT_NE(mainScreen, nullptr);
  ASSERT_NE(expected, nullptr);
  ASSERT_EQ(QGuiApplication::primaryScreen()->name(), moxel::test::kPrimaryScreen);

  Start();
  QWidget* mainWindow = W(Form1);
  mainWindow->move(c.mainWindowAt);
  ASSERT_TRUE(QTest::qWaitFor([&] { return mainWindow->screen() == mainScreen; }, kGiveUpMs));
  QWidget stranger;
  if (c.strangerActive) {
    stranger.setGeometry(QRect(c.mainWindowAt + QPoint(20, 20), QSize(200, 100)));
    stranger.show();
    stranger.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&stranger, kGiveUpMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->ActiveForm() == nullptr; }, kGiveUpMs));
  }

  QRect frame;
  QScreen* dialogScreen = nullptr;
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(QTest::qWaitForWindowActive(W(Form2), kGiveUpMs));
    frame = W(Form2)->frameGeometry();
    dialogScreen = W(Form2)->screen();
    Press(Qt::Key_Escape);
  });
  EXPECT_EQ(Form2->ShowModal(), tk::mrNo);

  const QRect screen = expected->geometry();
  EXPECT_EQ(dialogScreen, expected);
  EXPECT_EQ(frame.left(), screen.left() + (screen.width() - frame.width()) / 2);
  EXPECT_EQ(frame.top(), screen.top() + (screen.height() - frame.height()) / 2);
  // The core holds the same place.
  EXPECT_EQ(Form2->Left(), frame.left());
  EXPECT_EQ(Form2->Top(), frame.top());
}

INSTANTIATE_TEST_SUITE_P(
    Screens, DialogCentring,
    ::testing::Values(CentringCase{"MainWindowOnThePrimaryScreen", {192, 149}, false, moxel::test::kPrimaryScreen},
                      CentringCase{"MainWindowOnTheSecondScreen", {1500, 700}, false, moxel::test::kSecondScreen},
                      CentringCase{
                          "NoFormActiveFallsBackToThePrimary", {1500, 700}, true, moxel::test::kPrimaryScreen}),
    [](const ::testing::TestParamInfo<CentringCase>& info) { return std::string(info.param.name); });

}  // namespace
