// The thread that holds a running countdown awake. The UI thread only says "wanted" or "not
// wanted"; the worker asks the services (keep_awake_services.h) with several seconds for each,
// asks again while nothing is held, and gives the hold back when told.
//
// Ownership: every sd-bus connection, message and slot of keep-awake is made, used and freed
// on the worker thread alone (sd-bus is not safe for one connection on two threads). The UI
// thread shares only the few fields under `mutex_` and writes to the eventfd that wakes the
// worker.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace sys::standin {

class KeepAwakeWorker {
 public:
  // Null when the thread or its wake-up descriptor cannot be made.
  static std::unique_ptr<KeepAwakeWorker> Start();
  // Gives back whatever is held and joins the thread, so nothing runs at the process's end.
  ~KeepAwakeWorker();
  KeepAwakeWorker(const KeepAwakeWorker&) = delete;
  KeepAwakeWorker& operator=(const KeepAwakeWorker&) = delete;

  // Returns at once; the hold is asked for in the background. `sandboxed` lets the portal's
  // row be asked.
  void Want(bool sandboxed);
  // Returns once the worker has given everything back, or after `bound` all the same: the
  // worker's own bound on a service's acknowledgement is shorter, and after it the worker
  // closes the connections, which drops the hold at every service.
  void Release(std::chrono::milliseconds bound);

 private:
  explicit KeepAwakeWorker(int wake);
  void Wake();
  void Run();

  std::mutex mutex_;
  std::condition_variable released_;
  bool wanted_ = false;
  bool sandboxed_ = false;
  bool quit_ = false;
  std::uint64_t releasesAsked_ = 0;  // each Release() or the end counts one
  std::uint64_t releasesDone_ = 0;
  int wake_;  // eventfd
  std::thread thread_;
};

}  // namespace sys::standin
