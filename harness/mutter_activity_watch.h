// mutter's own word that the user was active: a user-active watch of its core idle monitor
// (org.gnome.Mutter.IdleMonitor), which fires on the first input mutter counts after the
// watch was added. Waiting for it needs no guess at how fast mutter handles an input on a
// busy machine, nor at when the idle time was last reset before.
#pragma once

#include <systemd/sd-bus.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace moxel::harness {

class MutterActivityWatch {
 public:
  // Adds the watch on its own connection to the session bus at `address` (a private bus):
  // only input after this counts. Failures throw std::runtime_error.
  explicit MutterActivityWatch(const std::string& address);
  ~MutterActivityWatch();
  MutterActivityWatch(const MutterActivityWatch&) = delete;
  MutterActivityWatch& operator=(const MutterActivityWatch&) = delete;

  // True once the watch has fired; false when it still has not after `timeout`.
  bool WaitFired(std::chrono::milliseconds timeout);

 private:
  static int OnWatchFired(sd_bus_message* message, void* watch, sd_bus_error*);

  sd_bus* bus_ = nullptr;
  sd_bus_slot* match_ = nullptr;
  std::uint32_t id_ = 0;
  bool fired_ = false;
};

}  // namespace moxel::harness
