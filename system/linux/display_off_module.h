// The display power-off's own connections (the wlroots output-power client, the X server's
// DPMS) live in a module of their own, loaded at the first display power-off: the libraries
// they need (libwayland-client with libffi, libxcb-dpms) are then no part of the program's
// start-up and memory until the display is to be switched off.
#pragma once

#include <string>

#include "system/linux/display_wlroots.h"

namespace sys::standin {

// The module's file name, and where it lies beside the program: <bin>/../lib/moxel/.
inline constexpr const char* kDisplayOffModuleName = "moxel-display-off.so";

// The entry points the module exports, with C linkage.
inline constexpr const char* kWlrootsEntry = "moxel_switch_outputs_off_through_wlroots";
inline constexpr const char* kX11Entry = "moxel_switch_display_off_through_x11";

struct DisplayOffModule {
  WaylandOutputPower (*switchOutputsOffThroughWlroots)() = nullptr;
  void (*switchDisplayOffThroughX11)() = nullptr;
};

// The module beside the program file of this process (found through /proc/self/exe, never
// through the environment), loaded once; nullptr when it is missing or not ours.
const DisplayOffModule* ProgramDisplayOffModule();

// The module at `path`, loaded (or found loaded); nullptr when it cannot be loaded or lacks
// an entry point.
const DisplayOffModule* LoadDisplayOffModule(const std::string& path);

// Where the module of the program at `programPath` lies.
std::string DisplayOffModulePath(const std::string& programPath);

}  // namespace sys::standin
