// Cuts a test or fuzz process off the desktop it was started from, before anything runs:
// both bus addresses name a socket that does not exist and the stand-ins open no bus without
// an address, and no display or runtime directory of the caller's is left to find. Whatever
// the code under test calls, no log-off, power-off or dark screen can reach the desktop of
// the person running the tests.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#ifndef _WIN32
#include "system/linux/bus.h"
#endif

namespace moxel::test {

inline constexpr const char* kNowhereBus = "unix:path=/nonexistent/moxel-isolated/bus_socket";

// The Windows program's tests run in a Wine prefix of their own, which is isolation enough.
inline void IsolateFromDesktop() {
#ifndef _WIN32
  sys::standin::RequireExplicitBusAddresses();
  ::setenv("DBUS_SYSTEM_BUS_ADDRESS", kNowhereBus, 1);
  ::setenv("DBUS_SESSION_BUS_ADDRESS", kNowhereBus, 1);
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"}) ::unsetenv(variable);
  // A runtime directory of the process's own, removed when it ends.
  static std::string runtime = (std::filesystem::temp_directory_path() / "moxel-isolated-XXXXXX").string();
  if (::mkdtemp(runtime.data()) != nullptr) {
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(runtime, ignored);
    });
  } else {
    ::unsetenv("XDG_RUNTIME_DIR");
  }
#endif
}

}  // namespace moxel::test
