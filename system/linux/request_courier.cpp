#include "system/linux/request_courier.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace sys::standin {

namespace {

std::uint64_t MonotonicUsec() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000U + static_cast<std::uint64_t>(now.tv_nsec) / 1000U;
}

struct Pending {
  Bus bus;
  bool answered = false;  // set by the answer's callback, on whichever thread processes the bus
};

int OnAnswer(sd_bus_message* /*answer*/, void* pending, sd_bus_error* /*error*/) {
  static_cast<Pending*>(pending)->answered = true;
  return 0;
}

// Drives the connection (authentication, writing) until nothing is left to write, at most
// until `deadlineUsec`.
bool WriteOut(sd_bus* bus, std::uint64_t deadlineUsec) {
  for (;;) {
    const int processed = sd_bus_process(bus, nullptr);
    if (processed < 0) return false;
    if (processed > 0) continue;
    const int events = sd_bus_get_events(bus);
    if (events < 0) return false;
    if ((events & POLLOUT) == 0 && sd_bus_is_ready(bus) > 0) return true;
    const std::uint64_t now = MonotonicUsec();
    if (now >= deadlineUsec) return false;
    if (sd_bus_wait(bus, deadlineUsec - now) < 0) return false;
  }
}

// The worker: one thread for every connection handed over, started at the first one.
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
    }
    Wake();
    if (worker_.joinable()) worker_.join();
    if (wake_ >= 0) ::close(wake_);
  }

  void Carry(std::unique_ptr<Pending> pending) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++inFlight_;
      incoming_.push_back(std::move(pending));
      if (!worker_.joinable()) {
        wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        worker_ = std::thread([this] { Run(); });
      }
    }
    Wake();
  }

  std::size_t InFlight() const { return inFlight_.load(); }

 private:
  Courier() = default;

  void Wake() const {
    if (wake_ < 0) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
  }

  void Run() {
    std::vector<std::unique_ptr<Pending>> carried;
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) break;
        for (auto& pending : incoming_) carried.push_back(std::move(pending));
        incoming_.clear();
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
      Wait(carried);
    }
    inFlight_ -= carried.size();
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
  std::vector<std::unique_ptr<Pending>> incoming_;
  bool stopping_ = false;
  std::atomic<std::size_t> inFlight_{0};
  std::thread worker_;
  int wake_ = -1;
};

}  // namespace

bool SendAndForget(Bus bus, const BusCall& call, std::uint64_t sendTimeoutUsec, std::uint64_t answerTimeoutUsec) {
  if (!bus) return false;
  sd_bus_message* raw = nullptr;
  if (sd_bus_message_new_method_call(bus.get(), &raw, call.method.service, call.method.path, call.method.interface,
                                     call.method.member) < 0) {
    return false;
  }
  Message message(raw);
  if (AppendArguments(message.get(), call.arguments) < 0) return false;
  auto pending = std::make_unique<Pending>();
  // A floating slot: it lives as long as the connection, which the courier owns from now on.
  if (sd_bus_call_async(bus.get(), nullptr, message.get(), OnAnswer, pending.get(), answerTimeoutUsec) < 0) {
    return false;
  }
  if (!WriteOut(bus.get(), MonotonicUsec() + sendTimeoutUsec)) return false;
  pending->bus = std::move(bus);
  if (!pending->answered) Courier::Get().Carry(std::move(pending));
  return true;
}

std::size_t RequestsInFlight() { return Courier::Get().InFlight(); }

}  // namespace sys::standin
