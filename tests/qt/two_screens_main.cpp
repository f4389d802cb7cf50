// The Qt tests that need two monitors: the offscreen platform, given a configuration with a
// primary screen and a larger one beside it, lower down, and nothing of the caller's desktop
// (buses, displays) within reach.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "tests/support/isolation/isolate_from_desktop.h"
#include "two_screens.h"

namespace {

QtMessageHandler qtHandler = nullptr;

void QuietOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.startsWith("This plugin does not support")) return;
  if (qtHandler) qtHandler(type, context, message);
}

QByteArray ScreenEntry(const char* name, const QRect& area) {
  return QStringLiteral(R"({"name": "%1", "x": %2, "y": %3, "width": %4, "height": %5, )"
                        R"("logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})")
      .arg(QString::fromLatin1(name))
      .arg(area.x())
      .arg(area.y())
      .arg(area.width())
      .arg(area.height())
      .toUtf8();
}

}  // namespace

int main(int argc, char** argv) {
  moxel::test::IsolateFromDesktop();
  QTemporaryDir folder;
  const QString configPath = folder.filePath("screens.json");
  QFile config(configPath);
  if (!folder.isValid() || !config.open(QIODevice::WriteOnly)) return 2;
  config.write(R"({"screens": [)" + ScreenEntry(moxel::test::kPrimaryScreen, moxel::test::kPrimaryArea) + ", " +
               ScreenEntry(moxel::test::kSecondScreen, moxel::test::kSecondArea) + "]}");
  config.close();
  // Whatever platform the caller chose: only the offscreen one can be given its screens.
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + configPath.toUtf8());
  qtHandler = qInstallMessageHandler(QuietOffscreenNotes);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
