// The Linux program: the shared start-up on the Qt backend.
#include <QApplication>
#include <string>
#include <vector>

#include "app/linux/platform_choice.h"
#include "app/startup.h"
#include "resources/embedded_resources.h"
#include "system/linux/request_courier.h"
#include "toolkit/qt/qt_backend.h"

int main(int argc, char** argv) {
  // The arguments are copied before QApplication sees them: it takes the options it knows
  // (-platform, -style, -display and the like) out of argv, and the time and the options must
  // reach the command line as given. Qt still acts on such options, so "moxel -style x" both
  // changes the style and hands "-style" and "x" to the program, which ignores what it does
  // not know.
  std::vector<std::string> arguments(argv + 1, argv + argc);
  if (!moxel::PreparePlatform(argc, argv)) return 1;
  int code = 0;
  {
    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(MOXEL_APP_ID));
    tk::QtBackend backend;
    moxel::RegisterEmbeddedResources();
    code = moxel::Run(backend, arguments);
  }
  // The windows and the display connection are gone; a power request still waiting for its
  // answer (polkit asking for a password) would be dropped with its caller, so it is seen out.
  sys::standin::AwaitRequestsInFlight();
  return code;
}
