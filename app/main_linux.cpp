// The Linux program: the shared start-up on the Qt backend.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/startup.h"
#include "resources/embedded_resources.h"
#include "toolkit/qt/qt_backend.h"

namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Without a display Qt would abort with a message about platform plugins; say what is
// missing instead. An explicit platform choice (offscreen, say) needs no display.
bool HasDisplay() { return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM"); }

// A Wayland session gets a native Wayland client, like the desktop's own programs, whatever
// else the environment says; X11 (Xwayland too) is the fallback where Qt's Wayland plugin
// cannot connect. A platform the user chose is kept.
void ChoosePlatform() {
  if (!IsSet("QT_QPA_PLATFORM") && IsSet("WAYLAND_DISPLAY")) ::setenv("QT_QPA_PLATFORM", "wayland;xcb", 1);
}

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
  ChoosePlatform();
  QApplication application(argc, argv);
  QGuiApplication::setDesktopFileName(QStringLiteral(MOXEL_APP_ID));
  tk::QtBackend backend;
  moxel::RegisterEmbeddedResources();
  return moxel::Run(backend, arguments);
}
