// SetThreadExecutionState: while ES_SYSTEM_REQUIRED is held with ES_CONTINUOUS, the session's
// own service holds automatic suspend back (keep_awake_services.h says which); ES_CONTINUOUS
// alone gives it back. The hold is asked for by a worker thread (keep_awake_worker.h), so a
// slow or silent service never costs the window a wait, and a session where nobody gives a
// hold counts down all the same.
#include <chrono>
#include <memory>
#include <mutex>

#include "system/linux/bus.h"
#include "system/linux/keep_awake_worker.h"
#include "system/linux/sandbox.h"
#include "system/linux/standins.h"

namespace sys::standin {

namespace {

// The release returns with the hold given back: the program releases at the expiry's tick,
// just before its own unforced request, which a session manager's lock would refuse.
constexpr std::chrono::milliseconds kReleaseBound{250};

// Process-wide: the program has one thread that switches its timer. Destroyed at the end of
// the program, and the worker with it, after it has given back what it held.
struct KeepAwakeState {
  std::mutex mutex;
  DWORD flags = kEsContinuous;
  std::unique_ptr<KeepAwakeWorker> worker;
};

KeepAwakeState& State() {
  static KeepAwakeState state;
  return state;
}

// Opening a connection does not wait for the bus (bus.h); one that cannot even be opened
// means nobody could be asked.
bool AnyBusOpens() { return OpenSessionBus() != nullptr || OpenSystemBus() != nullptr; }

}  // namespace

// Answers the previous state, as Windows does, once the call is carried: the hold is then
// being asked for (or has been given back), whether or not a service gives one in the end.
// Answers 0, and keeps the previous state, when it cannot be carried: no bus can be opened,
// or the worker cannot start.
DWORD SetThreadExecutionState(DWORD flags) {
  KeepAwakeState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  const DWORD previous = state.flags;
  // Without ES_CONTINUOUS the call only resets the system's idle timer once; no session service
  // has an equivalent worth a call.
  if ((flags & kEsContinuous) == 0) return previous;
  if ((flags & kEsSystemRequired) != 0) {
    if ((previous & kEsSystemRequired) == 0) {
      if (!AnyBusOpens()) return 0;
      if (!state.worker) state.worker = KeepAwakeWorker::Start();
      if (!state.worker) return 0;
      state.worker->Want(InsideSandbox());
    }
  } else if (state.worker) {
    state.worker->Release(kReleaseBound);
  }
  state.flags = flags;
  return previous;
}

}  // namespace sys::standin
