// Switching the outputs off on wlroots compositors (sway and others), through their
// output power management protocol.
#pragma once

namespace sys::standin {

enum class WaylandOutputPower {
  kNoCompositor,  // WAYLAND_DISPLAY unset or empty, or nothing could be connected to
  kNotOffered,    // connected, but no output could be switched off this way in time
  kSwitchedOff,   // every output the compositor did not refuse was asked to switch off
};

// Connects to the compositor named by WAYLAND_DISPLAY (nothing when unset or empty), and when it
// offers zwlr_output_power_manager_v1 sets every wl_output's power mode to off. Returns within
// about 300 ms however the compositor behaves.
WaylandOutputPower SwitchOutputsOffThroughWlroots();

}  // namespace sys::standin
