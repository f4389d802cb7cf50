// Shared D-Bus plumbing of the power stand-ins (libsystemd's sd-bus): opening the buses and
// making one bounded method call.
#pragma once

#include <systemd/sd-bus.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace sys::standin {

// Closed without flushing: a flush waits without limit for a daemon that stopped reading, and
// whatever a connection still has to write when it goes is a request given up on anyway.
struct BusRelease {
  void operator()(sd_bus* bus) const { sd_bus_close_unref(bus); }
};
using Bus = std::unique_ptr<sd_bus, BusRelease>;

struct MessageRelease {
  void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using Message = std::unique_ptr<sd_bus_message, MessageRelease>;

// A polkit password prompt may stand between a power request and its answer; nobody waits
// for it on the UI thread (request_courier.h).
inline constexpr std::uint64_t kRequestTimeoutUsec = 120'000'000;
// The bound of every call made on the UI thread to a service that answers at once when it
// works: the checks before a request (a bus's names, logind's verdicts and inhibitors), the
// writing out of a request itself (SendAndForget), the display power-off's calls, and the
// keep-awake hold's calls where they take no bound of their own. A service that does not
// answer within this counts as absent, so a hung one never keeps the window from repainting.
inline constexpr std::uint64_t kQueryTimeoutUsec = 250'000;

inline constexpr const char* kLoginService = "org.freedesktop.login1";
inline constexpr const char* kLoginPath = "/org/freedesktop/login1";
inline constexpr const char* kLoginManager = "org.freedesktop.login1.Manager";
inline constexpr const char* kLoginSession = "org.freedesktop.login1.Session";

// From this call on, a bus is opened only when its address variable names one
// (DBUS_SYSTEM_BUS_ADDRESS, DBUS_SESSION_BUS_ADDRESS); the machine's own buses are never
// used by default. Test harnesses call it first, so no test can reach the real power service.
void RequireExplicitBusAddresses();

// Null when the bus cannot be opened. Opening never waits for the bus: the first call made on
// the connection waits for its handshake, within that call's timeout. In a sandbox, where the
// bus is the sandbox's proxy, opening waits for the daemon's answers to the authentication,
// at most kQueryTimeoutUsec (sandbox_bus.h).
Bus OpenSystemBus();
Bus OpenSessionBus();

// The session bus's address for this program's own calls from now on, whatever
// DBUS_SESSION_BUS_ADDRESS says: start-up hides a session bus that does not answer from the
// toolkit, whose own connection would wait for it without limit, and keeps it here for the
// calls made with a deadline. Empty goes back to the environment's.
void KeepSessionBusAddress(const std::string& address);

struct CallResult {
  int status = 0;  // sd-bus's result: negative errno on failure
  std::string errorName;
  Message reply;

  bool Ok() const { return status >= 0; }
  bool TimedOut() const;
  bool Denied() const;
};

// One method call, waiting at most `timeoutUsec` in all: on a connection not yet ready, for
// its handshake (connecting, authentication, Hello) and the answer together. `types` and the arguments after it are
// those of sd_bus_message_append; nullptr for a call without arguments.
CallResult CallMethod(sd_bus* bus, const char* service, const char* path, const char* interface, const char* member,
                      std::uint64_t timeoutUsec, const char* types, ...);

// The monotonic clock in microseconds, as sd-bus's timeouts and our deadlines count.
std::uint64_t MonotonicUsec();

// The monotonic time `timeoutUsec` from now, as CallMessage takes it.
std::uint64_t DeadlineAfter(std::uint64_t timeoutUsec);

// Drives a connection (sd_bus_process until it has nothing to do, then sd_bus_wait for what
// it waits on) until `reached` says it is where the caller wants it (positive; negative is a
// failure that ends the drive) or `deadlineUsec` has come (-ETIMEDOUT). 0 once reached. Every
// wait for a connection to get somewhere by a deadline goes through here.
int DriveUntil(sd_bus* bus, std::uint64_t deadlineUsec, int (*reached)(sd_bus* bus));

// Sends a method call built by the caller and waits for its answer until `deadlineUsec`, the
// connection's handshake included, as CallMethod does.
CallResult CallMessage(sd_bus* bus, sd_bus_message* call, std::uint64_t deadlineUsec);

// The names in a ListNames answer; empty for an answer that holds none.
std::set<std::string> ReadBusNames(sd_bus_message* reply);

// The names on the bus (ListNames); empty when the bus does not answer.
std::set<std::string> BusNames(sd_bus* bus);

}  // namespace sys::standin
