#include "system/linux/keep_awake_worker.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "system/linux/bus.h"
#include "system/linux/keep_awake_services.h"
#include "system/linux/pending_call.h"

namespace sys::standin {

namespace {

// A power manager that is busy may take seconds to answer; one that answers within this still
// gives the hold. A connection whose call outlasts it is closed, which drops a hold that
// arrives later, and the service is asked again at the next round.
constexpr std::uint64_t kAnswerBoundUsec = 5'000'000;
// While no desktop service holds, the session bus is looked at again this often: a service
// that was too slow, or that appears on the bus after the countdown started, is used then.
constexpr std::uint64_t kRoundIntervalUsec = 5'000'000;
// How long a held service has to acknowledge the release before its connection is closed
// regardless; shorter than the UI thread's wait for the worker.
constexpr std::uint64_t kReleaseBoundUsec = 200'000;

std::uint64_t NowUsec() { return DeadlineAfter(0); }

// logind's lock lasts while its descriptor is open.
class LockDescriptor {
 public:
  LockDescriptor() = default;
  explicit LockDescriptor(int fd) : fd_(fd) {}
  LockDescriptor(LockDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  LockDescriptor& operator=(LockDescriptor&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  LockDescriptor(const LockDescriptor&) = delete;
  LockDescriptor& operator=(const LockDescriptor&) = delete;
  ~LockDescriptor() { Close(); }

  bool Valid() const { return fd_ >= 0; }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// A desktop service's hold: every one of them drops it when this connection closes, so it is
// kept open for as long as the hold lasts.
struct DesktopHold {
  const KeepAwakeService* service = nullptr;
  Bus bus;
  std::uint32_t cookie = 0;
  std::string request;
};

std::unique_ptr<PendingCall> AskToInhibit(Bus bus, const KeepAwakeService& service) {
  return PendingCall::Send(std::move(bus), service.inhibit, kAnswerBoundUsec,
                           [&](sd_bus_message* call) { return AppendInhibitArguments(call, service); });
}

std::optional<DesktopHold> HoldFrom(PendingCall& answered, const KeepAwakeService& service) {
  DesktopHold hold;
  hold.service = &service;
  sd_bus_message* reply = answered.Reply();
  if (service.kind == HoldKind::Cookie) {
    if (sd_bus_message_read(reply, "u", &hold.cookie) < 0) return std::nullopt;
  } else {
    const char* path = nullptr;
    if (sd_bus_message_read(reply, "o", &path) < 0 || path == nullptr) return std::nullopt;
    hold.request = path;
  }
  hold.bus = answered.TakeBus();
  return hold;
}

LockDescriptor LockFrom(PendingCall& answered) {
  int fd = -1;
  if (sd_bus_message_read(answered.Reply(), "h", &fd) < 0) return {};
  // The reply owns its descriptor, and goes with the connection; the lock lasts while our copy
  // stays open.
  return LockDescriptor(::fcntl(fd, F_DUPFD_CLOEXEC, 3));
}

// Gives a desktop hold back by its cookie or request object and waits a short while for the
// service to acknowledge it, so that it is gone there when the release returns (gnome-session
// keeps a logind "sleep" lock of its own while the hold stands). The connection closes
// afterwards whatever happened, which drops the hold all the same.
void GiveBack(DesktopHold hold) {
  const KeepAwakeService& service = *hold.service;
  BusMethod method = service.inhibit;
  method.member = service.release;
  std::unique_ptr<PendingCall> release;
  if (service.kind == HoldKind::Cookie) {
    release = PendingCall::Send(std::move(hold.bus), method, kReleaseBoundUsec,
                                [&](sd_bus_message* call) { return sd_bus_message_append(call, "u", hold.cookie); });
  } else {
    method.path = hold.request.c_str();
    method.interface = kPortalRequest;
    release = PendingCall::Send(std::move(hold.bus), method, kReleaseBoundUsec, [](sd_bus_message*) { return 0; });
  }
  while (release && release->Result() == PendingCall::Outcome::Waiting) {
    std::vector<pollfd> fds;
    std::uint64_t wakeUsec = UINT64_MAX;
    release->Watch(fds, wakeUsec);
    const std::uint64_t now = NowUsec();
    const int timeoutMs = wakeUsec <= now ? 0 : static_cast<int>((wakeUsec - now + 999) / 1000);
    ::poll(fds.data(), fds.size(), timeoutMs);
    release->Process(NowUsec());
  }
}

// Whether a desktop service is known to be on the session bus: logind's lock is taken only
// where none is, so a slow desktop service is waited for rather than replaced.
enum class Presence { Unknown, Absent, Present };

// What the worker holds and asks for while a countdown runs; the worker thread's alone.
class Keeper {
 public:
  // One pass: starts what is due. `sandboxed` lets the portal's row be asked.
  void Step(std::uint64_t now, bool sandboxed);
  // Everything this keeper waits on, for one poll.
  void Watch(std::vector<pollfd>& fds, std::uint64_t& wakeUsec) const;
  // Reads what came in and settles the answers.
  void Process(std::uint64_t now);
  // Gives everything back: closes what is being asked for, then releases what is held.
  void Drop();

 private:
  void StartRound(std::uint64_t now, bool sandboxed);
  void AskNext(std::uint64_t now);
  void EndRound(std::uint64_t now);

  // The session bus's round: its names, then the present desktop rows one after the other,
  // each on a connection of its own.
  std::unique_ptr<PendingCall> listing_;
  bool sandboxed_ = false;
  std::vector<const KeepAwakeService*> candidates_;
  std::size_t next_ = 0;
  bool slow_ = false;  // a present row did not answer in time this round
  std::unique_ptr<PendingCall> asking_;
  const KeepAwakeService* askingService_ = nullptr;
  std::optional<DesktopHold> held_;
  Presence presence_ = Presence::Unknown;
  std::uint64_t nextRoundUsec_ = 0;

  std::unique_ptr<PendingCall> logindAsking_;
  LockDescriptor logindLock_;
  std::uint64_t nextLogindUsec_ = 0;
};

void Keeper::Step(std::uint64_t now, bool sandboxed) {
  if (held_ && !DriveBus(held_->bus.get())) {
    // The service or the bus went: the hold with it. Look again at once.
    held_.reset();
    presence_ = Presence::Unknown;
    nextRoundUsec_ = now;
  }
  if (!held_ && !listing_ && !asking_ && now >= nextRoundUsec_) {
    StartRound(now, sandboxed);
  }
  if (held_) {
    logindAsking_.reset();
    logindLock_.Close();
    return;
  }
  if (presence_ == Presence::Absent && !logindLock_.Valid() && !logindAsking_ && now >= nextLogindUsec_) {
    logindAsking_ = AskToInhibit(OpenSystemBus(), LogindKeepAwakeService());
    if (!logindAsking_) nextLogindUsec_ = now + kRoundIntervalUsec;
  }
}

void Keeper::StartRound(std::uint64_t now, bool sandboxed) {
  sandboxed_ = sandboxed;
  candidates_.clear();
  next_ = 0;
  slow_ = false;
  static constexpr BusMethod kListNames = {"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                           "ListNames"};
  listing_ = PendingCall::Send(OpenSessionBus(), kListNames, kAnswerBoundUsec, [](sd_bus_message*) { return 0; });
  if (!listing_) EndRound(now);
}

void Keeper::AskNext(std::uint64_t now) {
  while (!asking_ && next_ < candidates_.size()) {
    askingService_ = candidates_[next_++];
    asking_ = AskToInhibit(OpenSessionBus(), *askingService_);
  }
  if (!asking_) EndRound(now);
}

void Keeper::EndRound(std::uint64_t now) {
  candidates_.clear();
  next_ = 0;
  if (!held_) presence_ = slow_ ? Presence::Present : Presence::Absent;
  nextRoundUsec_ = now + kRoundIntervalUsec;
}

void Keeper::Watch(std::vector<pollfd>& fds, std::uint64_t& wakeUsec) const {
  if (listing_) listing_->Watch(fds, wakeUsec);
  if (asking_) asking_->Watch(fds, wakeUsec);
  if (logindAsking_) logindAsking_->Watch(fds, wakeUsec);
  if (held_) {
    WatchBus(held_->bus.get(), fds, wakeUsec);
  } else {
    if (!listing_ && !asking_ && nextRoundUsec_ < wakeUsec) wakeUsec = nextRoundUsec_;
    if (presence_ == Presence::Absent && !logindLock_.Valid() && !logindAsking_ && nextLogindUsec_ < wakeUsec) {
      wakeUsec = nextLogindUsec_;
    }
  }
}

void Keeper::Process(std::uint64_t now) {
  if (listing_) {
    listing_->Process(now);
    switch (listing_->Result()) {
      case PendingCall::Outcome::Waiting:
        break;
      case PendingCall::Outcome::Answered: {
        const std::set<std::string> names = ReadBusNames(listing_->Reply());
        for (const KeepAwakeService& service : DesktopKeepAwakeServices()) {
          if (service.sandboxOnly && !sandboxed_) continue;
          if (names.count(service.inhibit.service) != 0) candidates_.push_back(&service);
        }
        listing_.reset();
        AskNext(now);
        break;
      }
      case PendingCall::Outcome::Refused:
      case PendingCall::Outcome::Slow:
        // A session bus that does not list its names shows no desktop service.
        listing_.reset();
        EndRound(now);
        break;
    }
  }
  if (asking_) {
    asking_->Process(now);
    switch (asking_->Result()) {
      case PendingCall::Outcome::Waiting:
        break;
      case PendingCall::Outcome::Answered:
        held_ = HoldFrom(*asking_, *askingService_);
        asking_.reset();
        if (held_) {
          presence_ = Presence::Present;
          candidates_.clear();
          next_ = 0;
          // The desktop's hold replaces logind's, which would otherwise outlast nothing.
          logindAsking_.reset();
          logindLock_.Close();
        } else {
          AskNext(now);
        }
        break;
      case PendingCall::Outcome::Slow:
        slow_ = true;
        asking_.reset();  // closing it drops a hold that comes later
        AskNext(now);
        break;
      case PendingCall::Outcome::Refused:
        asking_.reset();
        AskNext(now);
        break;
    }
  }
  if (held_ && !DriveBus(held_->bus.get())) {
    held_.reset();
    presence_ = Presence::Unknown;
    nextRoundUsec_ = now;
  }
  if (logindAsking_) {
    logindAsking_->Process(now);
    if (logindAsking_->Result() == PendingCall::Outcome::Answered) {
      logindLock_ = LockFrom(*logindAsking_);
      if (!logindLock_.Valid()) nextLogindUsec_ = now + kRoundIntervalUsec;
      logindAsking_.reset();  // the lock lives in its descriptor, not on the connection
    } else if (logindAsking_->Result() != PendingCall::Outcome::Waiting) {
      nextLogindUsec_ = now + kRoundIntervalUsec;
      logindAsking_.reset();
    }
  }
}

void Keeper::Drop() {
  listing_.reset();
  asking_.reset();
  logindAsking_.reset();
  logindLock_.Close();
  candidates_.clear();
  next_ = 0;
  presence_ = Presence::Unknown;
  nextRoundUsec_ = 0;
  nextLogindUsec_ = 0;
  if (held_) {
    DesktopHold hold = std::move(*held_);
    held_.reset();
    GiveBack(std::move(hold));
  }
}

}  // namespace

std::unique_ptr<KeepAwakeWorker> KeepAwakeWorker::Start() {
  const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake < 0) return nullptr;
  std::unique_ptr<KeepAwakeWorker> worker(new KeepAwakeWorker(wake));
  try {
    worker->thread_ = std::thread([raw = worker.get()] { raw->Run(); });
  } catch (const std::system_error&) {
    return nullptr;  // the destructor closes the descriptor; there is no thread to join
  }
  return worker;
}

KeepAwakeWorker::KeepAwakeWorker(int wake) : wake_(wake) {}

KeepAwakeWorker::~KeepAwakeWorker() {
  if (thread_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
      ++releasesAsked_;
    }
    Wake();
    thread_.join();
  }
  ::close(wake_);
}

void KeepAwakeWorker::Wake() {
  const std::uint64_t one = 1;
  // A full counter already wakes the worker; nothing else can go wrong on an eventfd of ours.
  [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
}

void KeepAwakeWorker::Want(bool sandboxed) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    wanted_ = true;
    sandboxed_ = sandboxed;
  }
  Wake();
}

void KeepAwakeWorker::Release(std::chrono::milliseconds bound) {
  std::unique_lock<std::mutex> lock(mutex_);
  wanted_ = false;
  const std::uint64_t asked = ++releasesAsked_;
  lock.unlock();
  Wake();
  lock.lock();
  released_.wait_for(lock, bound, [&] { return releasesDone_ >= asked; });
}

void KeepAwakeWorker::Run() {
  Keeper keeper;
  for (;;) {
    bool wanted = false;
    bool sandboxed = false;
    bool quit = false;
    std::uint64_t releasesAsked = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      wanted = wanted_;
      sandboxed = sandboxed_;
      quit = quit_;
      releasesAsked = releasesAsked_;
    }
    // A release asked for is carried out before anything else, even if the hold is wanted
    // again by now: the caller counts on it having been given back.
    if (releasesAsked != releasesDone_ || quit) {
      keeper.Drop();
      {
        std::lock_guard<std::mutex> lock(mutex_);
        releasesDone_ = releasesAsked;
      }
      released_.notify_all();
      if (quit) return;
    }

    std::vector<pollfd> fds;
    fds.push_back({wake_, POLLIN, 0});
    std::uint64_t wakeUsec = UINT64_MAX;
    if (wanted) {
      keeper.Step(NowUsec(), sandboxed);
      keeper.Watch(fds, wakeUsec);
    }
    int timeoutMs = -1;
    if (wakeUsec != UINT64_MAX) {
      const std::uint64_t now = NowUsec();
      timeoutMs =
          wakeUsec <= now ? 0 : static_cast<int>(std::min<std::uint64_t>((wakeUsec - now + 999) / 1000, 60'000));
    }
    // An interrupted or failed wait only makes this pass come sooner.
    if (::poll(fds.data(), fds.size(), timeoutMs) > 0 && (fds[0].revents & POLLIN) != 0) {
      std::uint64_t count = 0;
      [[maybe_unused]] const ssize_t drained = ::read(wake_, &count, sizeof count);
    }
    if (wanted) keeper.Process(NowUsec());
  }
}

}  // namespace sys::standin
