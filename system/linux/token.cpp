// The process token and the shutdown privilege, mapped onto the system's power policy:
//   GetCurrentProcess      the pseudo handle, as on Windows
//   OpenProcessToken       a token that owns a connection to the system bus; fails when the
//                          bus does not answer, since no power request could be made then
//   LookupPrivilegeValueA  the shutdown privilege only
//   AdjustTokenPrivileges  the privilege counts as held when logind would power off, restart,
//                          suspend or hibernate for this user, with or without a password
//   CloseHandle            releases a token
#include <strings.h>

#include <cstdint>
#include <mutex>
#include <set>
#include <string_view>
#include <utility>

#include "system/linux/bus.h"
#include "system/linux/standins.h"

namespace sys::standin {

namespace {

const HANDLE kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));
constexpr LUID kShutdownPrivilege = {19, 0};

struct Token {
  Bus bus;
  bool shutdownEnabled = false;
};

// Handles are checked against the live tokens, so a stale or foreign handle is refused
// instead of being dereferenced.
std::mutex tokensMutex;
std::set<Token*> liveTokens;

Token* FindToken(HANDLE handle) {
  std::lock_guard<std::mutex> lock(tokensMutex);
  auto found = liveTokens.find(static_cast<Token*>(handle));
  return found == liveTokens.end() ? nullptr : *found;
}

bool IsShutdownPrivilege(const LUID& luid) {
  return luid.LowPart == kShutdownPrivilege.LowPart && luid.HighPart == kShutdownPrivilege.HighPart;
}

enum class Verdict { kAllowed, kRefused, kNoAnswer };

// logind answers "yes", "no", "challenge" (allowed after authentication) or "na".
Verdict AskLogind(sd_bus* bus, const char* query) {
  CallResult answer = CallMethod(bus, kLoginService, kLoginPath, kLoginManager, query, kQueryTimeoutUsec, nullptr);
  if (answer.TimedOut()) return Verdict::kNoAnswer;
  const char* verdict = nullptr;
  if (!answer.Ok() || sd_bus_message_read(answer.reply.get(), "s", &verdict) < 0) return Verdict::kRefused;
  const std::string_view text(verdict);
  return text == "yes" || text == "challenge" ? Verdict::kAllowed : Verdict::kRefused;
}

// A logind that leaves one query unanswered counts as absent: asking the rest would only
// keep the caller waiting longer.
bool ShutdownRightHeld(sd_bus* bus) {
  for (const char* query : {"CanPowerOff", "CanReboot", "CanSuspend", "CanHibernate"}) {
    const Verdict verdict = AskLogind(bus, query);
    if (verdict == Verdict::kAllowed) return true;
    if (verdict == Verdict::kNoAnswer) return false;
  }
  return false;
}

}  // namespace

HANDLE GetCurrentProcess() { return kCurrentProcess; }

BOOL OpenProcessToken(HANDLE process, DWORD /*access*/, HANDLE* token) {
  if (token == nullptr) {
    SetLastError(kErrorInvalidParameter);
    return kFalse;
  }
  *token = nullptr;
  if (process != kCurrentProcess) {
    SetLastError(kErrorInvalidHandle);
    return kFalse;
  }
  Bus bus = OpenSystemBus();
  // Opening may succeed before anything was exchanged; only an answer shows the bus is there.
  CallResult ping = CallMethod(bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                               "GetId", kQueryTimeoutUsec, nullptr);
  if (!ping.Ok()) {
    SetLastError(kErrorServerUnavailable);
    return kFalse;
  }
  auto* opened = new Token{std::move(bus)};
  {
    std::lock_guard<std::mutex> lock(tokensMutex);
    liveTokens.insert(opened);
  }
  *token = opened;
  return kTrue;
}

BOOL LookupPrivilegeValueA(const char* systemName, const char* name, LUID* luid) {
  if (name == nullptr || luid == nullptr) {
    SetLastError(kErrorInvalidParameter);
    return kFalse;
  }
  // Only the local system is known; there is no remote policy to ask.
  if (systemName != nullptr && systemName[0] != '\0') {
    SetLastError(kErrorServerUnavailable);
    return kFalse;
  }
  // Privilege names compare without regard to case on Windows.
  if (strcasecmp(name, kSeShutdownName) != 0) {
    SetLastError(kErrorNoSuchPrivilege);
    return kFalse;
  }
  *luid = kShutdownPrivilege;
  return kTrue;
}

BOOL AdjustTokenPrivileges(HANDLE tokenHandle, BOOL disableAll, TOKEN_PRIVILEGES* newState, DWORD bufferLength,
                           TOKEN_PRIVILEGES* previousState, DWORD* returnLength) {
  Token* token = FindToken(tokenHandle);
  if (token == nullptr) {
    SetLastError(kErrorInvalidHandle);
    return kFalse;
  }
  if (!disableAll && newState == nullptr) {
    SetLastError(kErrorInvalidParameter);
    return kFalse;
  }

  bool enable = false;
  bool requested = false;
  bool unknownRequested = false;
  if (disableAll) {
    requested = true;
  } else {
    for (DWORD i = 0; i < newState->PrivilegeCount; ++i) {
      const LUID_AND_ATTRIBUTES& entry = newState->Privileges[i];
      if (!IsShutdownPrivilege(entry.Luid)) {
        unknownRequested = true;
        continue;
      }
      requested = true;
      enable = (entry.Attributes & kSePrivilegeEnabled) != 0;
    }
  }
  const bool held = requested && enable ? ShutdownRightHeld(token->bus.get()) : requested;
  const bool newEnabled = requested && held ? enable : token->shutdownEnabled;
  const bool changed = newEnabled != token->shutdownEnabled;

  // Windows lists the privileges whose state changed, so a caller can put them back.
  if (previousState != nullptr) {
    const DWORD needed = sizeof(TOKEN_PRIVILEGES);
    if (returnLength != nullptr) *returnLength = needed;
    if (bufferLength < needed) {
      SetLastError(kErrorInsufficientBuffer);
      return kFalse;
    }
    previousState->PrivilegeCount = changed ? 1 : 0;
    previousState->Privileges[0].Luid = kShutdownPrivilege;
    previousState->Privileges[0].Attributes = token->shutdownEnabled ? kSePrivilegeEnabled : 0;
  }
  token->shutdownEnabled = newEnabled;
  // As on Windows, the call succeeds even when the token lacks the privilege; only the last
  // error tells.
  SetLastError(held && !unknownRequested ? kErrorSuccess : kErrorNotAllAssigned);
  return kTrue;
}

BOOL CloseHandle(HANDLE handle) {
  if (handle == kCurrentProcess) return kTrue;  // pseudo handles need no closing
  Token* token = nullptr;
  {
    std::lock_guard<std::mutex> lock(tokensMutex);
    auto found = liveTokens.find(static_cast<Token*>(handle));
    if (found != liveTokens.end()) {
      token = *found;
      liveTokens.erase(found);
    }
  }
  if (token == nullptr) {
    SetLastError(kErrorInvalidHandle);
    return kFalse;
  }
  delete token;
  return kTrue;
}

}  // namespace sys::standin
