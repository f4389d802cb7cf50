// The output power client for wlroots compositors. It keeps its own connection, so the
// toolkit's connection (if any) and its event queue are never touched, and it never waits
// without a deadline: libwayland's own round trip and connect would wait forever on a hung
// compositor, and the caller is the window procedure.
#include "system/linux/display_wlroots.h"

#include <errno.h>
#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <list>
#include <vector>

#include "system/linux/wayland_socket.h"
#include "wlr-output-power-management-unstable-v1-client-protocol.h"
// The protocol's interface tables. The build compiles C++ only, so the generated C is compiled
// here: the header above declares the tables extern "C", which gives their definitions the
// same linkage as in a C file. Its hidden visibility comes after that first declaration, so
// GCC drops it with a warning; in a static library it would change nothing anyway.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
#include "wlr-output-power-management-unstable-v1-protocol.c"  // NOLINT(bugprone-suspicious-include)
#pragma GCC diagnostic pop

namespace sys::standin {

namespace {

using Clock = std::chrono::steady_clock;

struct Control {
  zwlr_output_power_v1* power = nullptr;
  bool failed = false;
};

struct Globals {
  zwlr_output_power_manager_v1* manager = nullptr;
  std::vector<wl_output*> outputs;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t /*version*/) {
  auto* globals = static_cast<Globals*>(data);
  // Version 1 of both is all this needs, and every compositor offers at least that.
  if (std::strcmp(interface, wl_output_interface.name) == 0) {
    globals->outputs.push_back(static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1)));
  } else if (std::strcmp(interface, zwlr_output_power_manager_v1_interface.name) == 0 && globals->manager == nullptr) {
    globals->manager = static_cast<zwlr_output_power_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_output_power_manager_v1_interface, 1));
  }
}

void OnGlobalRemoved(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemoved};

void OnMode(void*, zwlr_output_power_v1*, uint32_t) {}

// Another client controls the output, or it went away.
void OnFailed(void* data, zwlr_output_power_v1*) { static_cast<Control*>(data)->failed = true; }

constexpr zwlr_output_power_v1_listener kPowerListener{OnMode, OnFailed};

void OnSyncDone(void* data, wl_callback*, uint32_t) { *static_cast<bool*>(data) = true; }

constexpr wl_callback_listener kSyncListener{OnSyncDone};

// wl_display_roundtrip with a deadline: true when the compositor answered every request sent
// so far before it.
bool RoundTrip(wl_display* display, Clock::time_point deadline) {
  bool done = false;
  wl_callback* sync = wl_display_sync(display);
  if (sync == nullptr) return false;
  wl_callback_add_listener(sync, &kSyncListener, &done);
  const int fd = wl_display_get_fd(display);
  while (!done) {
    // Events already read go first; reading more is only allowed with none pending.
    if (wl_display_prepare_read(display) != 0) {
      if (wl_display_dispatch_pending(display) < 0) break;
      continue;
    }
    // Whatever the socket does not take now is sent when poll says it can.
    const bool sent = wl_display_flush(display) >= 0;
    if (!sent && errno != EAGAIN) {
      wl_display_cancel_read(display);
      break;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      wl_display_cancel_read(display);
      break;
    }
    pollfd waiting{fd, static_cast<short>(POLLIN | (sent ? 0 : POLLOUT)), 0};
    const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
    if (ready <= 0) {
      wl_display_cancel_read(display);
      if (ready < 0 && errno == EINTR) continue;
      break;
    }
    if ((waiting.revents & (POLLIN | POLLERR | POLLHUP)) != 0) {
      if (wl_display_read_events(display) < 0) break;  // the compositor hung up or sent garbage
    } else {
      wl_display_cancel_read(display);
    }
    if (wl_display_dispatch_pending(display) < 0) break;
  }
  wl_callback_destroy(sync);
  return done;
}

}  // namespace

WaylandOutputPower SwitchOutputsOffThroughWlroots() {
  // The whole exchange: connect, two round trips, disconnect. WAYLAND_SOCKET is left alone:
  // it belongs to the toolkit.
  const Clock::time_point deadline = Clock::now() + kWaylandPatience;
  const int fd = ConnectToWayland(WaylandSocketPath());
  if (fd < 0) return WaylandOutputPower::kNoCompositor;
  wl_display* display = wl_display_connect_to_fd(fd);  // owns fd from here, even on failure
  if (display == nullptr) return WaylandOutputPower::kNoCompositor;

  Globals globals;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &globals);

  WaylandOutputPower result = WaylandOutputPower::kNotOffered;
  std::list<Control> controls;  // the listeners hold pointers into it
  if (RoundTrip(display, deadline) && globals.manager != nullptr) {
    for (wl_output* output : globals.outputs) {
      Control& control = controls.emplace_back();
      control.power = zwlr_output_power_manager_v1_get_output_power(globals.manager, output);
      zwlr_output_power_v1_add_listener(control.power, &kPowerListener, &control);
      zwlr_output_power_v1_set_mode(control.power, ZWLR_OUTPUT_POWER_V1_MODE_OFF);
    }
    // The compositor refuses an output it lets another client control (a desktop shell's
    // own idle handling, say) by sending failed, which this round trip brings in.
    const bool answered = RoundTrip(display, deadline);
    const bool anyTaken =
        std::any_of(controls.begin(), controls.end(), [](const Control& control) { return !control.failed; });
    if (answered && anyTaken) result = WaylandOutputPower::kSwitchedOff;
  }

  // wlroots leaves an output's mode as it is when its control goes, so tidying up here does
  // not switch it back on.
  for (Control& control : controls) zwlr_output_power_v1_destroy(control.power);
  if (globals.manager != nullptr) zwlr_output_power_manager_v1_destroy(globals.manager);
  for (wl_output* output : globals.outputs) wl_output_destroy(output);
  wl_registry_destroy(registry);
  wl_display_flush(display);  // never waits; what the socket does not take, the hang-up says
  wl_display_disconnect(display);
  return result;
}

}  // namespace sys::standin
