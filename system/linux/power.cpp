// The power requests, carried out by the desktop's services:
//   ExitWindowsEx        power-off and restart through logind; log-off through the desktop's
//                        session manager, or, forced and without one, by ending this process's
//                        own logind session
//   SetSystemPowerState  suspend and hibernate through logind
// A request without force respects logind's blocking inhibitors, as Windows lets running
// programs veto an unforced shutdown. As ExitWindowsEx starts a shutdown and returns, a
// request counts as made once it has been sent; its answer is collected off the UI thread
// and a later refusal (polkit said no) is not reported.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "system/linux/bus.h"
#include "system/linux/desktop_services.h"
#include "system/linux/request_courier.h"
#include "system/linux/standins.h"

namespace sys::standin {

namespace {

bool ListsLock(std::string_view what, std::string_view lock) {
  while (!what.empty()) {
    const std::size_t colon = what.find(':');
    if (what.substr(0, colon) == lock) return true;
    if (colon == std::string_view::npos) break;
    what.remove_prefix(colon + 1);
  }
  return false;
}

// "block-weak" (newer logind) differs from "block" only for privileged callers; an
// unforced request respects both.
bool Blocks(std::string_view mode) { return mode == "block" || mode == "block-weak"; }

// True when a blocking inhibitor holds `lock`, and also when the list cannot be read: without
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
    if (Blocks(mode) && ListsLock(what, lock)) return true;
  }
  return false;
}

BOOL Sent(bool sent) {
  if (sent) return kTrue;
  SetLastError(kErrorServerUnavailable);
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
    SetLastError(kErrorAccessDenied);
    return kFalse;
  }
  return Sent(
      SendAndForget(std::move(bus), {{kLoginService, kLoginPath, kLoginManager, method}, Arguments(Boolean(true))}));
}

// The session named in logind's answer, an object path that escapes what it cannot hold.
std::string SessionIdFromAnswer(const CallResult& answer) {
  const char* path = nullptr;
  if (!answer.Ok() || sd_bus_message_read(answer.reply.get(), "o", &path) < 0) return {};
  char* id = nullptr;
  if (sd_bus_path_decode(path, "/org/freedesktop/login1/session", &id) <= 0 || id == nullptr) return {};
  std::string session(id);
  std::free(id);
  return session;
}

// The logind session this process belongs to, asked of logind by our process id: a session
// named in the environment may be stale, or another one's (a terminal multiplexer started
// elsewhere). A program that the desktop started in a scope of the user's service manager
// belongs to no session by its process id; logind then resolves "auto" to the caller's
// session, or else to the user's graphical one, which is the one to end. Empty when logind
// knows none.
std::string OwnSessionId(sd_bus* bus) {
  const CallResult byProcess = CallMethod(bus, kLoginService, kLoginPath, kLoginManager, "GetSessionByPID",
                                          kQueryTimeoutUsec, "u", static_cast<std::uint32_t>(::getpid()));
  if (byProcess.Ok()) return SessionIdFromAnswer(byProcess);
  if (byProcess.errorName != "org.freedesktop.login1.NoSessionForPID" &&
      byProcess.errorName != SD_BUS_ERROR_UNKNOWN_METHOD) {
    return {};
  }
  return SessionIdFromAnswer(
      CallMethod(bus, kLoginService, kLoginPath, kLoginManager, "GetSession", kQueryTimeoutUsec, "s", "auto"));
}

BOOL LogOff(bool force) {
  if (Bus session = OpenSessionBus()) {
    const std::set<std::string> names = BusNames(session.get());
    for (const LogOffService& manager : LogOffServices()) {
      if (names.count(manager.unforced.method.service) != 0) {
        return Sent(SendAndForget(std::move(session), force ? manager.forced : manager.unforced));
      }
    }
  }
  // Without a session manager nothing can warn the user's programs; ending the session would
  // lose unsaved work, so only a forced log-off does it.
  if (!force) {
    SetLastError(kErrorNotSupported);
    return kFalse;
  }
  Bus bus = OpenSystemBus();
  const std::string session = bus ? OwnSessionId(bus.get()) : std::string();
  if (session.empty()) {
    SetLastError(kErrorServerUnavailable);
    return kFalse;
  }
  return Sent(SendAndForget(std::move(bus), {{kLoginService, kLoginPath, kLoginManager, "TerminateSession"},
                                             Arguments(String(session.c_str()))}));
}

}  // namespace

BOOL ExitWindowsEx(UINT flags, DWORD /*reserved*/) {
  const bool force = (flags & kEwxForce) != 0;
  // Windows has a halt without power-off (kEwxShutdown); logind's nearest is power-off.
  const bool powerOff = (flags & (kEwxPowerOff | kEwxShutdown)) != 0;
  const bool reboot = (flags & kEwxReboot) != 0;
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
