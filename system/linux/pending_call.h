// One method call in flight on a connection of its own, driven by the caller's poll loop
// instead of waited for: the keep-awake worker asks several services at once and still
// hears a release at once. Everything here belongs to the one thread that made it.
#pragma once

#include <poll.h>
#include <systemd/sd-bus.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "system/linux/bus.h"
#include "system/linux/bus_call.h"

namespace sys::standin {

class PendingCall {
 public:
  enum class Outcome {
    Waiting,   // no answer yet, within the bound
    Answered,  // a method return: Reply() holds it
    Refused,   // an error answer, or the connection broke
    Slow,      // no answer within the bound
  };

  // Builds the call on `bus` (the arguments by `append`, sd-bus's result) and sends it once
  // the connection is ready; the bound starts now and covers the connection's handshake.
  // Null when it cannot be sent.
  template <class Append>
  static std::unique_ptr<PendingCall> Send(Bus bus, const BusMethod& method, std::uint64_t boundUsec, Append append) {
    if (!bus) return nullptr;
    sd_bus_message* raw = nullptr;
    if (sd_bus_message_new_method_call(bus.get(), &raw, method.service, method.path, method.interface, method.member) <
        0) {
      return nullptr;
    }
    Message call(raw);
    if (append(call.get()) < 0) return nullptr;
    return Start(std::move(bus), std::move(call), boundUsec);
  }

  ~PendingCall();
  PendingCall(const PendingCall&) = delete;
  PendingCall& operator=(const PendingCall&) = delete;

  Outcome Result() const { return outcome_; }
  sd_bus_message* Reply() const { return reply_.get(); }
  // The connection, for a hold that lasts as long as it stays open.
  Bus TakeBus();

  // Adds the connection's descriptor to a poll set and lowers `wakeUsec` (monotonic) to the
  // next moment it needs attention.
  void Watch(std::vector<pollfd>& fds, std::uint64_t& wakeUsec) const;
  // Reads and writes what the connection has, and settles the outcome at `nowUsec`.
  void Process(std::uint64_t nowUsec);

 private:
  PendingCall(Bus bus, Message call, std::uint64_t deadlineUsec);
  static std::unique_ptr<PendingCall> Start(Bus bus, Message call, std::uint64_t boundUsec);
  // Sends the call once the connection is ready; false when it cannot be sent.
  bool SendWhenReady(std::uint64_t nowUsec);
  static int OnReply(sd_bus_message* reply, void* self, sd_bus_error* error);

  struct SlotRelease {
    void operator()(sd_bus_slot* slot) const { sd_bus_slot_unref(slot); }
  };

  // Declared before the slot, so the slot (whose callback points here) goes first.
  Bus bus_;
  Message call_;  // until it is sent
  std::unique_ptr<sd_bus_slot, SlotRelease> slot_;
  Message reply_;
  Outcome outcome_ = Outcome::Waiting;
  std::uint64_t deadlineUsec_;
};

// For a connection that only keeps a hold open: its descriptor in a poll set, with the next
// moment it needs attention lowering `wakeUsec`; then what it has read and written, false once
// it has closed.
void WatchBus(sd_bus* bus, std::vector<pollfd>& fds, std::uint64_t& wakeUsec);
bool DriveBus(sd_bus* bus);

}  // namespace sys::standin
