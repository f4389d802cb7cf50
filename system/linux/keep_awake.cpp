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

// Process-wide: the program has one thread that switches its timer.
struct KeepAwakeState {
  std::mutex mutex;
  DWORD flags = kEsContinuous;
  std::unique_ptr<KeepAwakeWorker> worker;
  bool ended = false;  // the program's end has stopped the worker
};

// Never destroyed, so a call made while the program's static objects go still finds it.
KeepAwakeState& State() {
  static auto* state = new KeepAwakeState;
  return *state;
}

// Made when the worker first starts, so it goes at the program's end before any static object
// made earlier: the worker gives back what it holds and its thread is joined, and nothing of
// keep-awake runs past the end.
struct WorkerEnd {
  WorkerEnd() = default;
  WorkerEnd(const WorkerEnd&) = delete;
  WorkerEnd& operator=(const WorkerEnd&) = delete;
  ~WorkerEnd() {
    KeepAwakeState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.worker.reset();
    state.ended = true;
  }
};

// Opening a connection does not wait for the bus (bus.h); one that cannot even be opened
// means nobody could be asked.
bool AnyBusOpens() { return OpenSessionBus() != nullptr || OpenSystemBus() != nullptr; }

}  // namespace

// Answers the previous state, as Windows does, once the call is carried: the hold is then
// being asked for (or has been given back), whether or not a service gives one in the end.
// Answers 0, and keeps the previous state, when it cannot be carried: no bus can be opened,
// the worker cannot start, or the program is ending.
DWORD SetThreadExecutionState(DWORD flags) {
  KeepAwakeState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  const DWORD previous = state.flags;
  // Without ES_CONTINUOUS the call only resets the system's idle timer once; no session service
  // has an equivalent worth a call.
  if ((flags & kEsContinuous) == 0) return previous;
  if ((flags & kEsSystemRequired) != 0) {
    if ((previous & kEsSystemRequired) == 0) {
      if (state.ended || !AnyBusOpens()) return 0;
      if (!state.worker) {
        static WorkerEnd end;
        state.worker = KeepAwakeWorker::Start();
      }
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
