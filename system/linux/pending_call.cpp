#include "system/linux/pending_call.h"

#include <poll.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace sys::standin {

void WatchBus(sd_bus* bus, std::vector<pollfd>& fds, std::uint64_t& wakeUsec) {
  const int fd = sd_bus_get_fd(bus);
  const int events = sd_bus_get_events(bus);
  if (fd < 0 || events < 0) {
    wakeUsec = 0;  // closed or broken: the next pass sees it
    return;
  }
  fds.push_back({fd, static_cast<short>(events), 0});
  std::uint64_t timeoutUsec = UINT64_MAX;
  if (sd_bus_get_timeout(bus, &timeoutUsec) >= 0 && timeoutUsec < wakeUsec) wakeUsec = timeoutUsec;
}

bool DriveBus(sd_bus* bus) {
  for (;;) {
    const int processed = sd_bus_process(bus, nullptr);
    if (processed < 0) return false;
    if (processed == 0) return sd_bus_is_open(bus) > 0;
  }
}

PendingCall::PendingCall(Bus bus, Message call, std::uint64_t deadlineUsec)
    : bus_(std::move(bus)), call_(std::move(call)), deadlineUsec_(deadlineUsec) {}

PendingCall::~PendingCall() = default;

std::unique_ptr<PendingCall> PendingCall::Start(Bus bus, Message call, std::uint64_t boundUsec) {
  std::unique_ptr<PendingCall> pending(new PendingCall(std::move(bus), std::move(call), DeadlineAfter(boundUsec)));
  if (!pending->SendWhenReady(MonotonicUsec())) return nullptr;
  return pending;
}

// The call waits for the end of the handshake (the answer to Hello), as libdbus's calls and
// CallMethod's do: sd-bus would otherwise send it right behind its Hello, and a sandbox's
// filtering proxy (xdg-dbus-proxy 0.1.4), which learns the client's name from that answer,
// leaves such a call unanswered.
bool PendingCall::SendWhenReady(std::uint64_t nowUsec) {
  if (!call_) return true;
  if (sd_bus_is_ready(bus_.get()) <= 0) return sd_bus_is_open(bus_.get()) > 0;
  sd_bus_slot* slot = nullptr;
  const std::uint64_t leftUsec = deadlineUsec_ > nowUsec ? deadlineUsec_ - nowUsec : 1;
  // sd-bus's own timer for the answer, one bound with ours: whichever notices first.
  if (sd_bus_call_async(bus_.get(), &slot, call_.get(), &PendingCall::OnReply, this, leftUsec) < 0) return false;
  slot_.reset(slot);
  call_.reset();
  return true;
}

int PendingCall::OnReply(sd_bus_message* reply, void* self, sd_bus_error* /*error*/) {
  auto* pending = static_cast<PendingCall*>(self);
  if (pending->outcome_ != Outcome::Waiting) return 0;
  if (!sd_bus_message_is_method_error(reply, nullptr)) {
    pending->reply_.reset(sd_bus_message_ref(reply));
    pending->outcome_ = Outcome::Answered;
    return 0;
  }
  // sd-bus answers a call that timed out, or whose connection went, with NoReply itself.
  const sd_bus_error* answer = sd_bus_message_get_error(reply);
  const bool late =
      answer != nullptr && answer->name != nullptr &&
      (sd_bus_error_has_name(answer, SD_BUS_ERROR_NO_REPLY) || sd_bus_error_has_name(answer, SD_BUS_ERROR_TIMEOUT));
  pending->outcome_ = late ? Outcome::Slow : Outcome::Refused;
  return 0;
}

Bus PendingCall::TakeBus() {
  slot_.reset();
  return std::move(bus_);
}

void PendingCall::Watch(std::vector<pollfd>& fds, std::uint64_t& wakeUsec) const {
  if (outcome_ != Outcome::Waiting || !bus_) return;
  WatchBus(bus_.get(), fds, wakeUsec);
  if (deadlineUsec_ < wakeUsec) wakeUsec = deadlineUsec_;
}

void PendingCall::Process(std::uint64_t nowUsec) {
  if (outcome_ != Outcome::Waiting || !bus_) return;
  bool open = DriveBus(bus_.get());
  if (open && call_) {
    // Ready now: the call goes out in this same pass.
    open = SendWhenReady(nowUsec) && DriveBus(bus_.get());
  }
  if (outcome_ != Outcome::Waiting) return;
  if (!open) {
    outcome_ = Outcome::Refused;
  } else if (nowUsec >= deadlineUsec_) {
    outcome_ = Outcome::Slow;
  }
}

}  // namespace sys::standin
