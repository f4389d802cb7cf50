// The Linux program: the shared start-up on the Qt backend.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/display_probe.h"
#include "app/session_bus_probe.h"
#include "app/startup.h"
#include "resources/embedded_resources.h"
#include "system/linux/request_courier.h"
#include "toolkit/qt/qt_backend.h"

namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Without a display Qt would abort with a message about platform plugins; say what is
// missing instead. An explicit platform choice (offscreen, say) needs no display.
bool HasDisplay() { return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM"); }

}  // namespace

int main(int argc, char** argv) {
  if (!HasDisplay()) {
    std::fputs(
        "moxel: no display found (neither WAYLAND_DISPLAY nor DISPLAY is set). Run it on a desktop, or under a "
        "virtual display: xvfb-run -a moxel [time] [options]\n",
        stderr);
    return 1;
  }
  // The arguments are copied before QApplication sees them: it takes the options it knows
  // (-platform, -style, -display and the like) out of argv, and the time and the options must
  // reach the command line as given. Qt still acts on such options, so "moxel -style x" both
  // changes the style and hands "-style" and "x" to the program, which ignores what it does
  // not know.
  std::vector<std::string> arguments(argv + 1, argv + argc);
  if (!moxel::ChooseDisplay(argc, argv)) return 1;
  moxel::HideSilentSessionBus();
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
