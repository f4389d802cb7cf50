// How a test starts GNOME's session manager so that it runs its session's components itself.
// gnome-session 43 hands them to systemd's user manager unless told --builtin, and no such
// manager runs on the tests' private buses; gnome-session 48 has only its own way left and no
// --builtin option, which it refuses. Which one is installed is read from its --help.
#pragma once

#include <string>
#include <vector>

namespace moxel::harness {

inline constexpr const char* kGnomeSessionProgram = "/usr/libexec/gnome-session-binary";

// gnome-session-binary with its own session management, the session named `sessionName`
// (a .session file under XDG_DATA_DIRS or XDG_CONFIG_HOME), and no hardware acceleration
// check, whose helper needs an X display with GL.
std::vector<std::string> GnomeSessionCommand(const std::string& sessionName);

}  // namespace moxel::harness
