// The compositor's socket, reached without the Wayland client library: the display power-off
// module connects through it, and start-up asks it for one answer before choosing Wayland,
// where loading the library just to find a hung compositor would cost every start.
#pragma once

#include <chrono>
#include <string>

namespace sys::standin {

// How long any exchange with the compositor may take, connecting included.
inline constexpr std::chrono::milliseconds kWaylandPatience{300};

// The compositor's socket as libwayland finds it: an absolute WAYLAND_DISPLAY as it is, a
// name inside XDG_RUNTIME_DIR otherwise. Empty when there is none.
std::string WaylandSocketPath();

// A non-blocking connection to the socket at `path`; -1 when there is none.
int ConnectToWayland(const std::string& path);

// True when the compositor at WAYLAND_DISPLAY answers a round trip (wl_display.sync) within
// `patience`; false when there is none, it hangs up, or it stays silent.
bool WaylandCompositorAnswers(std::chrono::milliseconds patience = kWaylandPatience);

}  // namespace sys::standin
