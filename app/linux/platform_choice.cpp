#include "app/linux/platform_choice.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/linux/display_probe.h"
#include "app/linux/qt_options.h"
#include "app/linux/session_bus_probe.h"
#include "app/linux/warm_up.h"

namespace moxel {

namespace {

const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// Qt's platform, once chosen here, where Qt reads it: the user's own option on the command
// line wins over the environment, so a changed choice goes where the user put it.
void SetPlatform(int argc, char** argv, const std::string& platform) {
  static std::string kept;
  const int index = QtOptionValueIndex(argc, argv, "platform");
  if (index == 0) {
    ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    return;
  }
  kept = platform;
  argv[index] = kept.data();
}

}  // namespace

bool PreparePlatform(int argc, char** argv) {
  const char* platform = QtOption(argc, argv, "platform");
  if (platform == nullptr) platform = Variable("QT_QPA_PLATFORM");
  const char* display = QtOption(argc, argv, "display");
  // Without a display Qt would abort with a message about platform plugins; say what is
  // missing instead. An explicit platform choice (offscreen, say) needs no display.
  if (platform == nullptr && display == nullptr && Variable("DISPLAY") == nullptr &&
      Variable("WAYLAND_DISPLAY") == nullptr) {
    std::fputs(
        "moxel: no display found (neither WAYLAND_DISPLAY nor DISPLAY is set). Run it on a desktop, or under a "
        "virtual display: xvfb-run -a moxel [time] [options]\n",
        stderr);
    return false;
  }
  // Qt's Wayland plugin connects to wayland-0 when WAYLAND_DISPLAY is unset; the probe asks
  // the same socket.
  if (platform != nullptr && std::string_view(platform).substr(0, 7) == "wayland" &&
      Variable("WAYLAND_DISPLAY") == nullptr) {
    ::setenv("WAYLAND_DISPLAY", "wayland-0", 1);
  }
  // What Qt will read first is read beside the probes; X11 is the likely platform unless the
  // user chose another or the session is a Wayland one.
  const bool x11Likely =
      platform != nullptr ? std::string_view(platform).substr(0, 3) == "xcb" : Variable("WAYLAND_DISPLAY") == nullptr;
  ToolkitWarmUp warmUp(x11Likely);
  // The session bus is asked on this thread while the X display is asked on another: both
  // wait on servers of their own, and only the display's bound needs a thread. Neither
  // changes the environment; what they found is applied here once both are done, and once
  // the helper above no longer reads it.
  std::string silentBus;
  const DisplayChoice choice = ChooseDisplay(platform, display, [&silentBus] { silentBus = SilentSessionBus(); });
  std::fputs(choice.said.c_str(), stderr);
  if (!choice.usable) return false;
  warmUp.AwaitLibraries();
  if (!choice.platform.empty()) SetPlatform(argc, argv, choice.platform);
  if (!silentBus.empty()) HideSessionBus(silentBus);
  warmUp.ReadFonts();
  return true;
}

}  // namespace moxel
