// The power requests, carried out by the desktop's services:
//   ExitWindowsEx        power-off and restart through logind; log-off through the desktop's
//                        session manager, or, forced and without one, by ending the caller's
//                        own logind session
//   SetSystemPowerState  suspend and hibernate through logind
// A request without force respects logind's blocking inhibitors, as Windows lets running
// programs veto an unforced shutdown. A request counts as accepted when its method returned
// without error within the timeout.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "system/linux/bus.h"
#include "system/linux/standins.h"

namespace sys::standin {

namespace {

constexpr const char* kSessionManagerService = "org.gnome.SessionManager";
constexpr const char* kSessionManagerPath = "/org/gnome/SessionManager";
constexpr const char* kSessionManagerInterface = "org.gnome.SessionManager";
// Logout modes: 1 ends the session without asking, 2 also ignores programs that object.
constexpr std::uint32_t kLogoutWithoutConfirmation = 1;
constexpr std::uint32_t kLogoutForce = 2;

bool ListsLock(std::string_view what, std::string_view lock) {
  while (!what.empty()) {
    const std::size_t colon = what.find(':');
    if (what.substr(0, colon) == lock) return true;
    if (colon == std::string_view::npos) break;
    what.remove_prefix(colon + 1);
  }
  return false;
}

// True when a "block" inhibitor holds `lock`, and also when the list cannot be read: without
// it nobody can tell that the request would not cut into work a program is protecting.
bool Blocked(sd_bus* bus, std::string_view lock) {
  CallResult list =
      CallMethod(bus, kLoginService, kLoginPath, kLoginManager, "ListInhibitors", kQueryTimeoutUsec, nullptr);
  if (!list.Ok()) return true;
  sd_bus_message* reply = list.reply.get();
  if (sd_bus_message_enter_container(reply, 'a', "(ssssuu)") < 0) return true;
  for (;;) {
    const char* what = nullptr;
    const char* who = nullptr;
    const char* why = nullptr;
    const char* mode = nullptr;
    std::uint32_t uid = 0;
    std::uint32_t pid = 0;
    const int r = sd_bus_message_read(reply, "(ssssuu)", &what, &who, &why, &mode, &uid, &pid);
    if (r < 0) return true;
    if (r == 0) break;
    if (std::string_view(mode) == "block" && ListsLock(what, lock)) return true;
  }
  return false;
}

BOOL Judge(const CallResult& result) {
  if (result.Ok()) return kTrue;
  if (result.TimedOut()) {
    SetLastError(kErrorTimeout);
  } else if (result.Denied()) {
    SetLastError(ERROR_ACCESS_DENIED);
  } else {
    SetLastError(kErrorServerUnavailable);
  }
  return kFalse;
}

// PowerOff, Reboot, Suspend and Hibernate all take logind's "interactive" flag, so polkit may
// ask the user for a password instead of refusing outright.
BOOL RequestFromLogind(const char* method, std::string_view lock, bool force) {
  Bus bus = OpenSystemBus();
  if (!bus) {
    SetLastError(kErrorServerUnavailable);
    return kFalse;
  }
  if (!force && Blocked(bus.get(), lock)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return kFalse;
  }
  return Judge(CallMethod(bus.get(), kLoginService, kLoginPath, kLoginManager, method, kRequestTimeoutUsec, "b", 1));
}

bool HasOwner(sd_bus* bus, const char* name) {
  CallResult answer = CallMethod(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                 "NameHasOwner", kQueryTimeoutUsec, "s", name);
  int owned = 0;
  return answer.Ok() && sd_bus_message_read(answer.reply.get(), "b", &owned) >= 0 && owned;
}

// The caller's own session: the one the environment names, else the one this process runs in.
std::string OwnSessionPath(sd_bus* bus) {
  CallResult answer;
  const char* id = std::getenv("XDG_SESSION_ID");
  if (id != nullptr && id[0] != '\0') {
    answer = CallMethod(bus, kLoginService, kLoginPath, kLoginManager, "GetSession", kQueryTimeoutUsec, "s", id);
  } else {
    answer = CallMethod(bus, kLoginService, kLoginPath, kLoginManager, "GetSessionByPID", kQueryTimeoutUsec, "u",
                        static_cast<std::uint32_t>(::getpid()));
  }
  const char* path = nullptr;
  if (!answer.Ok() || sd_bus_message_read(answer.reply.get(), "o", &path) < 0) return {};
  return path;
}

BOOL LogOff(bool force) {
  if (Bus session = OpenSessionBus(); session && HasOwner(session.get(), kSessionManagerService)) {
    return Judge(CallMethod(session.get(), kSessionManagerService, kSessionManagerPath, kSessionManagerInterface,
                            "Logout", kRequestTimeoutUsec, "u", force ? kLogoutForce : kLogoutWithoutConfirmation));
  }
  // Without a session manager nothing can warn the user's programs; ending the session would
  // lose unsaved work, so only a forced log-off does it.
  if (!force) {
    SetLastError(kErrorNotSupported);
    return kFalse;
  }
  Bus bus = OpenSystemBus();
  const std::string session = bus ? OwnSessionPath(bus.get()) : std::string();
  if (session.empty()) {
    SetLastError(kErrorServerUnavailable);
    return kFalse;
  }
  return Judge(
      CallMethod(bus.get(), kLoginService, session.c_str(), kLoginSession, "Terminate", kRequestTimeoutUsec, nullptr));
}

}  // namespace

BOOL ExitWindowsEx(UINT flags, DWORD /*reserved*/) {
  const bool force = (flags & EWX_FORCE) != 0;
  // Windows has a halt without power-off (EWX_SHUTDOWN); logind's nearest is power-off.
  const bool powerOff = (flags & (EWX_POWEROFF | EWX_SHUTDOWN)) != 0;
  const bool reboot = (flags & EWX_REBOOT) != 0;
  if (powerOff && reboot) {
    SetLastError(kErrorInvalidParameter);
    return kFalse;
  }
  if (powerOff) return RequestFromLogind("PowerOff", "shutdown", force);
  if (reboot) return RequestFromLogind("Reboot", "shutdown", force);
  return LogOff(force);
}

BOOL SetSystemPowerState(BOOL suspend, BOOL force) {
  return RequestFromLogind(suspend ? "Suspend" : "Hibernate", "sleep", force != 0);
}

}  // namespace sys::standin
