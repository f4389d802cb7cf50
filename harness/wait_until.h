// Waiting for something another process does: the condition is polled until it holds or the
// deadline passes, never slept on and then asserted.
#pragma once

#include <chrono>
#include <thread>

namespace moxel::harness {

// The give-up bound for what the program does on its own short bound while a peer does not
// answer (a check's quarter of a second, a few of them in a row): generous enough that no
// loaded machine reaches it, yet short of the 25 s that sd-bus and Qt wait for an unanswered
// call by default, so a wait that falls through to the peer's silence still fails.
inline constexpr std::chrono::seconds kShortOfTheBusDefault{15};
// The give-up bound for what follows at once when nothing is wrong (a window appears, a call
// reaches its service, a closed program ends): a moment on an idle machine, many times that
// on a loaded one; only a fault takes this long.
inline constexpr std::chrono::seconds kGiveUpAfter{30};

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
