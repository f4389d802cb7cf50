#include "system/linux/bus.h"

#include <time.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "system/linux/sandbox.h"
#include "system/linux/sandbox_bus.h"

namespace sys::standin {

namespace {

std::atomic<bool> explicitAddressesRequired{false};

std::mutex keptAddressMutex;
std::string keptSessionAddress;

std::string KeptSessionAddress() {
  std::lock_guard<std::mutex> lock(keptAddressMutex);
  return keptSessionAddress;
}

bool AddressGiven(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] != '\0';
}

// The session bus at an address of our own keeping: what sd_bus_open_user does with the one
// the environment gives.
int OpenSessionAt(const std::string& address, sd_bus** opened) {
  sd_bus* bus = nullptr;
  int r = sd_bus_new(&bus);
  if (r < 0) return r;
  if ((r = sd_bus_set_address(bus, address.c_str())) < 0 || (r = sd_bus_set_bus_client(bus, 1)) < 0 ||
      (r = sd_bus_start(bus)) < 0) {
    sd_bus_close_unref(bus);
    return r;
  }
  *opened = bus;
  return 0;
}

// Opening never waits: the connection and its handshake go on while the first call is made
// (CallMethod), within that call's deadline.
Bus Opened(int status, sd_bus* bus) {
  if (status < 0 || bus == nullptr) return nullptr;
  // The power methods take their own "interactive" argument; the message flag lets polkit ask
  // for a password on the caller's behalf as well.
  sd_bus_set_allow_interactive_authorization(bus, 1);
  return Bus(bus);
}

// In a sandbox the bus is reached through the sandbox's proxy, which needs sd-bus's
// authentication paced (sandbox_bus.cpp says why); elsewhere, and for an address it cannot
// connect itself (-EAFNOSUPPORT), sd-bus opens the bus as it always does.
int OpenInSandbox(const std::string& address, sd_bus** opened) {
  if (address.empty() || !InsideSandbox()) return -EAFNOSUPPORT;
  return OpenBehindSandboxProxy(address, kQueryTimeoutUsec, opened);
}

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool MayOpen(const char* addressVariable) { return !explicitAddressesRequired.load() || AddressGiven(addressVariable); }

int Ready(sd_bus* bus) {
  const int ready = sd_bus_is_ready(bus);
  if (ready != 0) return ready;
  return sd_bus_is_open(bus) > 0 ? 0 : -ENOTCONN;
}

// Drives a connection through connecting, authentication and Hello until it is ready for
// calls, at most until `deadlineUsec`. sd_bus_call would do this itself, but with only the
// library's own timers (90 s for authentication, 25 s for Hello), not the caller's timeout.
int BecomeReady(sd_bus* bus, std::uint64_t deadlineUsec) { return DriveUntil(bus, deadlineUsec, Ready); }

}  // namespace

std::uint64_t MonotonicUsec() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000U + static_cast<std::uint64_t>(now.tv_nsec) / 1000U;
}

int DriveUntil(sd_bus* bus, std::uint64_t deadlineUsec, int (*reached)(sd_bus* bus)) {
  for (;;) {
    // Everything already there is taken in first: an answer that has come is read before the
    // connection counts as done.
    const int processed = sd_bus_process(bus, nullptr);
    if (processed < 0) return processed;
    if (processed > 0) continue;
    const int state = reached(bus);
    if (state != 0) return state < 0 ? state : 0;
    const std::uint64_t now = MonotonicUsec();
    if (now >= deadlineUsec) return -ETIMEDOUT;
    // A signal handled on this thread cuts the wait short; what was being waited for may
    // still come before the deadline, so the wait goes on.
    const int waited = sd_bus_wait(bus, deadlineUsec - now);
    if (waited < 0 && waited != -EINTR) return waited;
  }
}

void RequireExplicitBusAddresses() { explicitAddressesRequired.store(true); }

std::uint64_t DeadlineAfter(std::uint64_t timeoutUsec) { return MonotonicUsec() + timeoutUsec; }

void KeepSessionBusAddress(const std::string& address) {
  std::lock_guard<std::mutex> lock(keptAddressMutex);
  keptSessionAddress = address;
}

Bus OpenSystemBus() {
  if (!MayOpen("DBUS_SYSTEM_BUS_ADDRESS")) return nullptr;
  sd_bus* bus = nullptr;
  int status = OpenInSandbox(Variable("DBUS_SYSTEM_BUS_ADDRESS"), &bus);
  if (status == -EAFNOSUPPORT) status = sd_bus_open_system(&bus);
  return Opened(status, bus);
}

Bus OpenSessionBus() {
  sd_bus* bus = nullptr;
  const std::string kept = KeptSessionAddress();
  if (kept.empty() && !MayOpen("DBUS_SESSION_BUS_ADDRESS")) return nullptr;
  int status = OpenInSandbox(kept.empty() ? Variable("DBUS_SESSION_BUS_ADDRESS") : kept, &bus);
  if (status == -EAFNOSUPPORT) status = kept.empty() ? sd_bus_open_user(&bus) : OpenSessionAt(kept, &bus);
  return Opened(status, bus);
}

bool CallResult::TimedOut() const {
  return status == -ETIMEDOUT || errorName == SD_BUS_ERROR_TIMEOUT || errorName == SD_BUS_ERROR_NO_REPLY;
}

bool CallResult::Denied() const {
  return status == -EACCES || status == -EPERM || errorName == SD_BUS_ERROR_ACCESS_DENIED ||
         errorName == SD_BUS_ERROR_INTERACTIVE_AUTHORIZATION_REQUIRED;
}

CallResult CallMessage(sd_bus* bus, sd_bus_message* call, std::uint64_t deadlineUsec) {
  CallResult result;
  // One deadline for the whole call: on a new connection the handshake takes its share.
  if ((result.status = BecomeReady(bus, deadlineUsec)) < 0) return result;
  // sd-bus reads a timeout of 0 as its default of 25 s.
  const std::uint64_t now = MonotonicUsec();
  if (now >= deadlineUsec) {
    result.status = -ETIMEDOUT;
    return result;
  }
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  result.status = sd_bus_call(bus, call, deadlineUsec - now, &error, &reply);
  result.reply.reset(reply);
  if (sd_bus_error_is_set(&error)) result.errorName = error.name;
  sd_bus_error_free(&error);
  return result;
}

CallResult CallMethod(sd_bus* bus, const char* service, const char* path, const char* interface, const char* member,
                      std::uint64_t timeoutUsec, const char* types, ...) {
  CallResult result;
  if (bus == nullptr) {
    result.status = -ENOTCONN;
    return result;
  }
  const std::uint64_t deadlineUsec = DeadlineAfter(timeoutUsec);
  sd_bus_message* raw = nullptr;
  result.status = sd_bus_message_new_method_call(bus, &raw, service, path, interface, member);
  Message call(raw);
  if (result.status < 0) return result;
  if (types != nullptr) {
    va_list arguments;
    va_start(arguments, types);
    result.status = sd_bus_message_appendv(call.get(), types, arguments);
    va_end(arguments);
    if (result.status < 0) return result;
  }
  return CallMessage(bus, call.get(), deadlineUsec);
}

std::set<std::string> ReadBusNames(sd_bus_message* reply) {
  std::set<std::string> names;
  char** list = nullptr;
  if (reply == nullptr || sd_bus_message_read_strv(reply, &list) < 0 || list == nullptr) return names;
  for (char** name = list; *name != nullptr; ++name) {
    names.insert(*name);
    std::free(*name);
  }
  std::free(list);
  return names;
}

std::set<std::string> BusNames(sd_bus* bus) {
  CallResult answer = CallMethod(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                 "ListNames", kQueryTimeoutUsec, nullptr);
  return answer.Ok() ? ReadBusNames(answer.reply.get()) : std::set<std::string>{};
}

}  // namespace sys::standin
