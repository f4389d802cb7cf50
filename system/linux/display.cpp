#include "system/linux/display.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace sys::standin {

void SwitchDisplayOff(DisplayPort& port) {
  if (!port.Open()) return;  // no X display: a console or a Wayland session without Xwayland
  if (port.HasDpms() && port.DpmsCapable()) {
    port.EnableDpms();
    port.ForceOff();
    port.Flush();
  }
  port.Close();
}

namespace {

// Shared by the caller and the thread, which may outlive the caller's wait.
struct Attempt {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
};

}  // namespace

bool SwitchDisplayOffWithin(std::unique_ptr<DisplayPort> port, std::chrono::milliseconds patience) {
  if (!port) return false;
  auto attempt = std::make_shared<Attempt>();
  try {
    std::thread([attempt, port = std::move(port)]() mutable {
      SwitchDisplayOff(*port);
      port.reset();  // gives Xlib's error handler back before the caller goes on
      const std::lock_guard<std::mutex> lock(attempt->mutex);
      attempt->done = true;
      attempt->finished.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    return false;  // no thread to be had: the display stays on rather than the window freezing
  }
  std::unique_lock<std::mutex> lock(attempt->mutex);
  return attempt->finished.wait_for(lock, patience, [&] { return attempt->done; });
}

}  // namespace sys::standin
