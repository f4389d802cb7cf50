// SetThreadExecutionState: while ES_SYSTEM_REQUIRED is held with ES_CONTINUOUS, an inhibitor of
// automatic suspend is held with the session's own power manager, the first of the table
// below that gives one; ES_CONTINUOUS alone gives it back.
//
// Every service here drops an inhibitor when the connection that took it closes, so the hold
// keeps its connection open, and a connection whose attempt failed is closed at once: a late
// answer to it leaves nothing behind. Each call waits kQueryTimeoutUsec at most, like the
// checks before a request, so a hung service never freezes the window. A session where nobody
// gives a hold counts down all the same: nothing is reported.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "system/linux/bus.h"
#include "system/linux/bus_call.h"
#include "system/linux/standins.h"

namespace sys::standin {

namespace {

constexpr const char* kApplication = "Moxel";
// gnome-session finds the program's name and icon from its desktop entry's id.
constexpr const char* kDesktopId = MOXEL_APP_ID;
constexpr const char* kReason = "A countdown to a shutdown is running";

// gnome-session's and the desktop portal's flag for suspend. Not 8 (idle): that would also
// keep the screen from blanking and locking as the user set it to.
constexpr std::uint32_t kInhibitSuspend = 4;

// How a service's inhibitor is held and given back.
enum class HoldKind {
  Cookie,         // a uint32 cookie, given back to the release method
  RequestObject,  // the portal's request object, closed to give it back
  Descriptor,     // logind's file descriptor: the lock lasts while it is open
};

struct KeepAwakeService {
  const char* desktop;
  bool systemBus;
  BusMethod inhibit;
  BusArguments arguments;
  bool reasonInOptions;  // followed by an a{sv} of options holding the reason
  const char* release;   // on the same object and interface; for a request object its Close
  HoldKind kind;
};

// From each desktop's published interface. The session bus's rows are tried when their name
// is on it; logind, on the system bus, is the last resort of a session without a power
// manager (sway, a bare X session). There only "idle" is taken, which stops logind's own idle
// action: "sleep" or "shutdown" would block the user's own requests and Moxel's unforced ones.
constexpr KeepAwakeService kKeepAwakeServices[] = {
    {"GNOME, MATE, Cinnamon",
     false,
     {"org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager", "Inhibit"},
     // app_id, toplevel_xid (0: no X window, as on Wayland), reason, flags
     Arguments(String(kDesktopId), Uint32(0), String(kReason), Uint32(kInhibitSuspend)),
     false,
     "Uninhibit",
     HoldKind::Cookie},
    {"KDE Plasma, Xfce, LXQt",
     false,
     {"org.freedesktop.PowerManagement", "/org/freedesktop/PowerManagement/Inhibit",
      "org.freedesktop.PowerManagement.Inhibit", "Inhibit"},
     Arguments(String(kApplication), String(kReason)),
     false,
     "UnInhibit",
     HoldKind::Cookie},
    {"Sandboxed, through the desktop portal",
     false,
     {"org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Inhibit", "Inhibit"},
     // window (none), flags, then the options
     Arguments(String(""), Uint32(kInhibitSuspend)),
     true,
     "Close",
     HoldKind::RequestObject},
    {"logind",
     true,
     {kLoginService, kLoginPath, kLoginManager, "Inhibit"},
     Arguments(String("idle"), String(kApplication), String(kReason), String("block")),
     false,
     nullptr,
     HoldKind::Descriptor},
};

constexpr const char* kPortalRequest = "org.freedesktop.portal.Request";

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

 private:
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd_ = -1;
};

// Whatever happens to the program, what a hold keeps open gives the inhibitor back as it goes.
struct Hold {
  const KeepAwakeService* service = nullptr;
  Bus bus;
  std::uint32_t cookie = 0;
  std::string request;
  LockDescriptor lock;
};

int AppendInhibitArguments(sd_bus_message* call, const KeepAwakeService& service) {
  const int r = AppendArguments(call, service.arguments);
  if (r < 0 || !service.reasonInOptions) return r;
  return sd_bus_message_append(call, "a{sv}", 1, "reason", "s", kReason);
}

// One row's inhibitor, on a connection of its own; nothing when it does not give one in time.
std::optional<Hold> TakeFrom(const KeepAwakeService& service) {
  Bus bus = service.systemBus ? OpenSystemBus() : OpenSessionBus();
  if (!bus) return std::nullopt;
  const std::uint64_t deadlineUsec = DeadlineAfter(kQueryTimeoutUsec);
  sd_bus_message* raw = nullptr;
  const BusMethod& method = service.inhibit;
  if (sd_bus_message_new_method_call(bus.get(), &raw, method.service, method.path, method.interface, method.member) <
      0) {
    return std::nullopt;
  }
  Message call(raw);
  if (AppendInhibitArguments(call.get(), service) < 0) return std::nullopt;
  const CallResult answer = CallMessage(bus.get(), call.get(), deadlineUsec);
  if (!answer.Ok()) return std::nullopt;
  sd_bus_message* reply = answer.reply.get();

  Hold hold;
  hold.service = &service;
  switch (service.kind) {
    case HoldKind::Cookie:
      if (sd_bus_message_read(reply, "u", &hold.cookie) < 0) return std::nullopt;
      hold.bus = std::move(bus);
      break;
    case HoldKind::RequestObject: {
      const char* path = nullptr;
      if (sd_bus_message_read(reply, "o", &path) < 0 || path == nullptr) return std::nullopt;
      hold.request = path;
      hold.bus = std::move(bus);
      break;
    }
    case HoldKind::Descriptor: {
      int fd = -1;
      if (sd_bus_message_read(reply, "h", &fd) < 0) return std::nullopt;
      // The reply owns its descriptor; the lock lasts as long as our copy stays open, and the
      // connection is not needed for it.
      hold.lock = LockDescriptor(::fcntl(fd, F_DUPFD_CLOEXEC, 3));
      if (!hold.lock.Valid()) return std::nullopt;
      break;
    }
  }
  return hold;
}

std::optional<Hold> TakeHold() {
  std::set<std::string> names;
  if (Bus session = OpenSessionBus()) names = BusNames(session.get());
  for (const KeepAwakeService& service : kKeepAwakeServices) {
    if (!service.systemBus && names.count(service.inhibit.service) == 0) continue;
    if (std::optional<Hold> hold = TakeFrom(service)) return hold;
  }
  return std::nullopt;
}

// Given back by its cookie or request object; the connection closes afterwards all the same,
// so a service that did not answer in time drops the inhibitor then.
void Release(Hold& hold) {
  const KeepAwakeService& service = *hold.service;
  const BusMethod& method = service.inhibit;
  switch (service.kind) {
    case HoldKind::Cookie:
      CallMethod(hold.bus.get(), method.service, method.path, method.interface, service.release, kQueryTimeoutUsec, "u",
                 hold.cookie);
      break;
    case HoldKind::RequestObject:
      CallMethod(hold.bus.get(), method.service, hold.request.c_str(), kPortalRequest, service.release,
                 kQueryTimeoutUsec, nullptr);
      break;
    case HoldKind::Descriptor:
      break;
  }
}

// Process-wide: the program has one thread that switches its timer.
struct KeepAwakeState {
  DWORD flags = kEsContinuous;
  std::optional<Hold> hold;
};

KeepAwakeState& State() {
  static KeepAwakeState state;
  return state;
}

}  // namespace

DWORD SetThreadExecutionState(DWORD flags) {
  KeepAwakeState& state = State();
  const DWORD previous = state.flags;
  // Without ES_CONTINUOUS the call only resets the system's idle timer once; no session service
  // has an equivalent worth a call.
  if ((flags & kEsContinuous) == 0) return previous;
  state.flags = flags;
  const bool wanted = (flags & kEsSystemRequired) != 0;
  if (wanted && !state.hold) {
    state.hold = TakeHold();
  } else if (!wanted && state.hold) {
    Release(*state.hold);
    state.hold.reset();
  }
  return previous;
}

}  // namespace sys::standin
