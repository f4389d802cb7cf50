// Waiting for something another process does: the condition is polled until it holds or the
// deadline passes, never slept on and then asserted.
#pragma once

#include <chrono>
#include <thread>

namespace moxel::harness {

// True as soon as `condition()` is; false when it still is not after `timeout`.
template <class Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace moxel::harness
