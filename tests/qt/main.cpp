// Real Qt widgets, never a real screen: the offscreen platform unless the caller chose one,
// and nothing of the caller's desktop (buses, displays) within reach.
#include <gtest/gtest.h>

#include <QApplication>

#include "tests/support/isolation/isolate_from_desktop.h"

namespace {

QtMessageHandler qtHandler = nullptr;

// The offscreen platform says it cannot raise windows or pass size hints on, at every
// showing; that is expected there and would drown the tests' own output.
void QuietOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.startsWith("This plugin does not support")) return;
  if (qtHandler) qtHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  moxel::test::IsolateFromDesktop();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qtHandler = qInstallMessageHandler(QuietOffscreenNotes);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
