// The services that hold a running countdown awake: each desktop's own, with its name, path,
// interface and arguments, and logind's lock as the last resort. The worker (keep_awake_worker.h)
// asks them in this order.
#pragma once

#include <systemd/sd-bus.h>

#include <span>

#include "system/linux/bus_call.h"

namespace sys::standin {

// How a service's hold is kept and given back.
enum class HoldKind {
  Cookie,         // a uint32 cookie, given back to the release method
  RequestObject,  // the portal's request object, closed to give it back
  Descriptor,     // logind's file descriptor: the lock lasts while it is open
};

struct KeepAwakeService {
  const char* desktop;
  bool sandboxOnly;  // asked only inside a sandbox (sandbox.h)
  BusMethod inhibit;
  BusArguments arguments;
  bool reasonInOptions;  // followed by an a{sv} of options holding the reason
  const char* release;   // on the same object and interface; for a request object its Close
  HoldKind kind;
};

inline constexpr const char* kPortalRequest = "org.freedesktop.portal.Request";

// The session bus's rows, asked when their name is on that bus, first to last.
std::span<const KeepAwakeService> DesktopKeepAwakeServices();
// logind's "idle" lock, on the system bus.
const KeepAwakeService& LogindKeepAwakeService();

// Appends the row's Inhibit arguments, and the portal's options, to a call: sd-bus's result.
int AppendInhibitArguments(sd_bus_message* call, const KeepAwakeService& service);

}  // namespace sys::standin
