#include "harness/desktop_portal.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "harness/dbus_daemon.h"

namespace moxel::harness {

namespace {

// Generous: the portal reads every backend's description before it takes its name, slowly on
// a loaded machine or under the sanitizers.
constexpr std::chrono::seconds kStartBound{30};

}  // namespace

DesktopPortal::DesktopPortal(const std::string& sessionAddress, const std::string& display, const std::string& home)
    : bus_(sessionAddress),
      environment_{{"DBUS_SESSION_BUS_ADDRESS", sessionAddress},
                   {"DISPLAY", display},
                   {"HOME", home},
                   {"XDG_CONFIG_HOME", home + "/.config"},
                   {"XDG_DATA_HOME", home + "/.local/share"},
                   // The portal picks the backends whose description names this desktop.
                   {"XDG_CURRENT_DESKTOP", "GNOME"},
                   // The backend's settings from memory: no dconf service on this bus.
                   {"GSETTINGS_BACKEND", "memory"}} {
  // It needs no system bus: it is given one that leads nowhere.
  screensaver_ = StartDbusMock({"--session", "-t", "gnome_screensaver"}, "unix:path=/nonexistent", sessionAddress);
  if (!bus_.WaitForName("org.gnome.ScreenSaver", kStartBound)) {
    problem_ = "the screensaver's stand-in did not come up";
    return;
  }
  if (!(permissionStore_ = Start("/usr/libexec/xdg-permission-store", "org.freedesktop.impl.portal.PermissionStore")) ||
      !(backend_ = Start("/usr/libexec/xdg-desktop-portal-gtk", "org.freedesktop.impl.portal.desktop.gtk")) ||
      !(portal_ = Start("/usr/libexec/xdg-desktop-portal", "org.freedesktop.portal.Desktop"))) {
    return;
  }
}

DesktopPortal::~DesktopPortal() = default;

std::unique_ptr<ChildProcess> DesktopPortal::Start(const std::string& program, const std::string& name) {
  auto child = std::make_unique<ChildProcess>(
      std::vector<std::string>{program},
      ChildOptions{.environment = environment_, .output = Stream::kDiscard, .errors = Stream::kDiscard});
  if (!bus_.WaitForName(name, kStartBound)) {
    problem_ = program + " did not take " + name;
    return nullptr;
  }
  return child;
}

}  // namespace moxel::harness
