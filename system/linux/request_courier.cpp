#include "system/linux/request_courier.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace sys::standin {

namespace {

struct Pending {
  Bus bus;
  // Set by the answer's callback, on whichever thread processes the bus.
  bool answered = false;
  bool refused = false;  // the answer is an error: polkit said no, the service is missing
};

int OnAnswer(sd_bus_message* answer, void* pending, sd_bus_error* /*error*/) {
  auto* request = static_cast<Pending*>(pending);
  request->answered = true;
  request->refused = sd_bus_message_is_method_error(answer, nullptr) > 0;
  return 0;
}

// The connection is ready and has nothing left to write.
int WrittenOut(sd_bus* bus) {
  const int events = sd_bus_get_events(bus);
  if (events < 0) return events;
  return (events & POLLOUT) == 0 && sd_bus_is_ready(bus) > 0 ? 1 : 0;
}

// Queues the call on the pending request's connection with its answer going to the record.
// The message is this thread's own only until it is queued: it is released here, so all that
// is left of it belongs to the connection.
bool Queue(Pending& pending, const BusCall& call, std::uint64_t answerTimeoutUsec) {
  const Message message = NewMethodCall(pending.bus.get(), call);
  // A floating slot: it lives as long as the connection.
  return message &&
         sd_bus_call_async(pending.bus.get(), nullptr, message.get(), OnAnswer, &pending, answerTimeoutUsec) >= 0;
}

int OpenEventFd() { return ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }

std::thread StartThread(const std::function<void()>& work) { return std::thread(work); }

// The worker: one thread for every connection handed over, started when a request finds the
// courier idle. When the last answer is in it closes its wake-up descriptor and ends, so an
// idle program keeps no running thread and no descriptor for it; what is left of the ended
// thread (its stack) is given back when the next request starts another, or at exit.
class Courier {
 public:
  static Courier& Get() {
    static Courier courier;
    return courier;
  }

  ~Courier() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
      Wake();
    }
    if (worker_.joinable()) worker_.join();
    CloseWake();
  }

  // False when no worker could be started: the request goes with its connection, as one
  // that could not be sent.
  bool Carry(std::unique_ptr<Pending> pending) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!running_ && !StartWorker()) return false;
    ++inFlight_;
    incoming_.push_back(std::move(pending));
    Wake();
    return true;
  }

  std::size_t InFlight() const { return inFlight_.load(); }

  void AwaitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return !running_; });
  }

  void SetResources(const CourierResources& resources) {
    std::lock_guard<std::mutex> lock(mutex_);
    resources_ = resources;
  }

 private:
  Courier() = default;

  // Called with the lock held and no worker running. Without its wake-up descriptor the
  // worker would learn of a new request, and of the end of the program, only when a timeout
  // of a connection falls due: minutes later.
  bool StartWorker() {
    if (worker_.joinable()) worker_.join();  // the last one has ended: it let go of the lock for good
    CloseWake();
    wake_ = resources_.openWake();
    if (wake_ < 0) return false;
    try {
      worker_ = resources_.startWorker([this] { Run(); });
    } catch (const std::system_error&) {
      CloseWake();
      return false;
    }
    running_ = true;
    return true;
  }

  void CloseWake() {
    if (wake_ >= 0) ::close(wake_);
    wake_ = -1;
  }

  void Wake() const {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
  }

  void Run() {
    std::vector<std::unique_ptr<Pending>> carried;
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& pending : incoming_) carried.push_back(std::move(pending));
        incoming_.clear();
        if (stopping_ || carried.empty()) {
          inFlight_ -= carried.size();
          carried.clear();
          CloseWake();
          running_ = false;
          idle_.notify_all();
          return;
        }
      }
      for (auto& pending : carried) {
        while (!pending->answered && sd_bus_process(pending->bus.get(), nullptr) > 0) {
        }
      }
      const auto finished = std::remove_if(carried.begin(), carried.end(), [](const auto& pending) {
        return pending->answered || sd_bus_is_open(pending->bus.get()) <= 0;
      });
      inFlight_ -= static_cast<std::size_t>(std::distance(finished, carried.end()));
      carried.erase(finished, carried.end());
      if (!carried.empty()) Wait(carried);
    }
  }

  // Sleeps until a connection has something to read or write, a timeout of one falls due, or
  // a new connection is handed over.
  void Wait(const std::vector<std::unique_ptr<Pending>>& carried) const {
    std::vector<pollfd> watched{{wake_, POLLIN, 0}};
    int timeoutMs = -1;
    const std::uint64_t now = MonotonicUsec();
    for (const auto& pending : carried) {
      sd_bus* bus = pending->bus.get();
      const int events = sd_bus_get_events(bus);
      watched.push_back({sd_bus_get_fd(bus), static_cast<short>(events < 0 ? POLLIN : events), 0});
      std::uint64_t due = 0;
      if (sd_bus_get_timeout(bus, &due) > 0 && due != UINT64_MAX) {
        const std::uint64_t ms = due > now ? (due - now + 999) / 1000 : 0;
        const int bounded = static_cast<int>(std::min<std::uint64_t>(ms, INT_MAX));
        timeoutMs = timeoutMs < 0 ? bounded : std::min(timeoutMs, bounded);
      }
    }
    ::poll(watched.data(), watched.size(), timeoutMs);
    if (watched[0].revents != 0) {
      std::uint64_t count = 0;
      [[maybe_unused]] const ssize_t read = ::read(wake_, &count, sizeof count);
    }
  }

  std::mutex mutex_;
  std::condition_variable idle_;
  std::vector<std::unique_ptr<Pending>> incoming_;
  bool stopping_ = false;
  bool running_ = false;
  std::atomic<std::size_t> inFlight_{0};
  std::thread worker_;
  int wake_ = -1;
  CourierResources resources_ = DefaultCourierResources();
};

}  // namespace

bool SendAndForget(Bus bus, const BusCall& call, std::uint64_t sendTimeoutUsec, std::uint64_t answerTimeoutUsec) {
  if (!bus) return false;
  // The connection goes with the record its reply slot points at: whenever the record goes,
  // the connection, and with it the slot, goes first.
  auto pending = std::make_unique<Pending>();
  pending->bus = std::move(bus);
  if (!Queue(*pending, call, answerTimeoutUsec)) return false;
  // Written out, authentication and all; a refusal that is already in has been read.
  if (DriveUntil(pending->bus.get(), DeadlineAfter(sendTimeoutUsec), WrittenOut) < 0) return false;
  if (pending->answered) return !pending->refused;
  // The hand-over. sd-bus counts references without atomics, so a connection and all that
  // came from it are only ever used by one thread at a time: until here this thread's, from
  // here the courier's alone, the connection with its queued call, its reply slot, the answer
  // to come and this record. This thread holds none of them any more (the call's message
  // went in Queue), and no reply or error of theirs is read here after it.
  return Courier::Get().Carry(std::move(pending));
}

std::size_t RequestsInFlight() { return Courier::Get().InFlight(); }

void AwaitRequestsInFlight() { Courier::Get().AwaitIdle(); }

CourierResources DefaultCourierResources() { return {OpenEventFd, StartThread}; }

void SetCourierResources(const CourierResources& resources) { Courier::Get().SetResources(resources); }

}  // namespace sys::standin
