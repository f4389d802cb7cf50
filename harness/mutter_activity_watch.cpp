#include "harness/mutter_activity_watch.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "harness/wait_until.h"

namespace moxel::harness {

namespace {

constexpr const char* kIdleMonitor = "org.gnome.Mutter.IdleMonitor";
constexpr const char* kIdleMonitorPath = "/org/gnome/Mutter/IdleMonitor/Core";
// The test bus client's give-up bound: mutter on a loaded machine has taken more than ten
// seconds to answer a call.
constexpr std::uint64_t kCallTimeoutUsec = std::chrono::duration_cast<std::chrono::microseconds>(kGiveUpAfter).count();
// How long one wait for a message lasts before the deadline is looked at again.
constexpr std::uint64_t kWaitSliceUsec = 100'000;

void Check(int status, const char* what) {
  if (status < 0) throw std::runtime_error(std::string(what) + " failed: " + std::strerror(-status));
}

}  // namespace

MutterActivityWatch::MutterActivityWatch(const std::string& address) {
  try {
    Check(sd_bus_new(&bus_), "sd_bus_new");
    Check(sd_bus_set_address(bus_, address.c_str()), "sd_bus_set_address");
    Check(sd_bus_set_bus_client(bus_, 1), "sd_bus_set_bus_client");
    Check(sd_bus_start(bus_), "connecting to the private bus");
    // The match is in place before the watch exists, so its firing cannot be missed.
    Check(sd_bus_match_signal(bus_, &match_, kIdleMonitor, kIdleMonitorPath, kIdleMonitor, "WatchFired",
                              &MutterActivityWatch::OnWatchFired, this),
          "watching mutter's idle monitor");
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    sd_bus_message* call = nullptr;
    Check(
        sd_bus_message_new_method_call(bus_, &call, kIdleMonitor, kIdleMonitorPath, kIdleMonitor, "AddUserActiveWatch"),
        "new method call");
    const int called = sd_bus_call(bus_, call, kCallTimeoutUsec, &error, &reply);
    sd_bus_message_unref(call);
    const std::string why = error.message != nullptr ? error.message : "";
    sd_bus_error_free(&error);
    if (called < 0) throw std::runtime_error("AddUserActiveWatch: " + (why.empty() ? std::strerror(-called) : why));
    const int read = sd_bus_message_read(reply, "u", &id_);
    sd_bus_message_unref(reply);
    Check(read, "reading AddUserActiveWatch");
  } catch (...) {
    sd_bus_slot_unref(match_);
    sd_bus_flush_close_unref(bus_);
    throw;
  }
}

MutterActivityWatch::~MutterActivityWatch() {
  // mutter drops the watches of a connection that closes.
  sd_bus_slot_unref(match_);
  sd_bus_flush_close_unref(bus_);
}

int MutterActivityWatch::OnWatchFired(sd_bus_message* message, void* watch, sd_bus_error*) {
  auto* self = static_cast<MutterActivityWatch*>(watch);
  std::uint32_t id = 0;
  if (sd_bus_message_read(message, "u", &id) >= 0 && id == self->id_) self->fired_ = true;
  return 0;
}

bool MutterActivityWatch::WaitFired(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!fired_ && std::chrono::steady_clock::now() < deadline) {
    const int processed = sd_bus_process(bus_, nullptr);
    Check(processed, "reading mutter's signals");
    if (processed == 0) Check(sd_bus_wait(bus_, kWaitSliceUsec), "waiting for mutter's signals");
  }
  return fired_;
}

}  // namespace moxel::harness
