#include "system/fake/recording_table.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "system/ansi_case.h"
#include "system/version_block.h"

namespace sys::testing {

namespace {

RecordingTable* current = nullptr;

// Any distinct address will do; it is never dereferenced.
char tokenObject;
char libraryObject;
const HANDLE kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

std::string Hex(std::uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
  return text;
}

std::string Text(const char* text) { return text == nullptr ? "null" : text; }

// UTF-16 text as the lines show it: ASCII as it is, any other letter as "?".
std::string Text(const char16_t* text) {
  if (text == nullptr) return "null";
  std::string narrow;
  for (; *text != u'\0'; ++text) narrow += *text < 0x80 ? static_cast<char>(*text) : '?';
  return narrow;
}

std::string Number(std::int64_t value) { return std::to_string(value); }

std::string Pointer(const void* pointer) { return pointer == nullptr ? "null" : "ptr"; }

}  // namespace

// The table's entries: each records its line, then answers through the fake's own behaviour.
struct RecordingEntries {
  static RecordingTable& Fake() {
    if (current == nullptr) std::abort();  // a call through a table that is no longer installed
    return *current;
  }

  static std::string DescribeGetVersionExA(OSVERSIONINFOA* info) {
    return info == nullptr ? "null" : Number(info->dwOSVersionInfoSize);
  }
  static std::string DescribeGetCurrentProcess() { return ""; }
  static std::string DescribeOpenProcessToken(HANDLE process, DWORD access, HANDLE*) {
    return Fake().NameOf(process) + ", " + Hex(access);
  }
  static std::string DescribeLookupPrivilegeValueA(const char* systemName, const char* name, LUID*) {
    return Text(systemName) + ", " + Text(name);
  }
  static std::string DescribeAdjustTokenPrivileges(HANDLE token, BOOL disableAll, TOKEN_PRIVILEGES* newState,
                                                   DWORD bufferLength, TOKEN_PRIVILEGES* previousState,
                                                   DWORD* returnLength) {
    std::string state = "null";
    if (newState != nullptr) {
      state = "count=" + Number(newState->PrivilegeCount);
      // Privileges is declared with one entry; a count beyond it is not followed.
      if (newState->PrivilegeCount >= 1) {
        state += " luid=" + Number(newState->Privileges[0].Luid.LowPart) +
                 " attr=" + Number(newState->Privileges[0].Attributes);
      }
    }
    return Fake().NameOf(token) + ", " + Number(disableAll) + ", " + state + ", " + Number(bufferLength) + ", " +
           Pointer(previousState) + ", " + Pointer(returnLength);
  }
  static std::string DescribeGetLastError() { return ""; }
  static std::string DescribeCloseHandle(HANDLE handle) { return Fake().NameOf(handle); }
  static std::string DescribeExitWindowsEx(UINT flags, DWORD reserved) {
    return Number(flags) + ", " + Number(reserved);
  }
  static std::string DescribeSetSystemPowerState(BOOL suspend, BOOL force) {
    return Number(suspend) + ", " + Number(force);
  }
  static std::string DescribeSetThreadExecutionState(DWORD flags) { return Hex(flags); }
  static std::string DescribeSendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return Fake().NameOf(window) + ", " + Hex(message) + ", " + Hex(wParam) + ", " + Number(lParam);
  }
  static std::string DescribeDefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DescribeSendMessageA(window, message, wParam, lParam);
  }
  static std::string DescribeGetFileVersionInfoSizeA(const char* fileName, DWORD*) { return Text(fileName); }
  static std::string DescribeGetFileVersionInfoA(const char* fileName, DWORD handle, DWORD length, void*) {
    return Text(fileName) + ", " + Number(handle) + ", " + Number(length);
  }
  static std::string DescribeVerQueryValueA(const void*, const char* subBlock, void**, UINT*) { return Text(subBlock); }
  static std::string DescribeLoadLibraryExW(const char16_t* fileName, HANDLE file, DWORD flags) {
    return Text(fileName) + ", " + Fake().NameOf(file) + ", " + Hex(flags);
  }
  static std::string DescribeGetSystemDirectoryW(char16_t*, UINT size) { return Number(size); }
  static std::string DescribeCharUpperBuffA(char* text, DWORD length) {
    return (text == nullptr ? "null" : std::string(text, length)) + ", " + Number(length);
  }
  static std::string DescribeCharLowerBuffA(char* text, DWORD length) { return DescribeCharUpperBuffA(text, length); }
  static std::string DescribeGetModuleFileNameA(HMODULE module, char*, DWORD size) {
    return Fake().NameOf(module) + ", " + Number(size);
  }

#define MOXEL_FAKE_ENTRY(result, name, params, args)                           \
  static result name params {                                                  \
    RecordingTable& fake = Fake();                                             \
    fake.calls_.push_back(std::string(#name "(") + Describe##name args + ")"); \
    return fake.name args;                                                     \
  }
  MOXEL_SYSTEM_CALLS(MOXEL_FAKE_ENTRY)
#undef MOXEL_FAKE_ENTRY

  static const Table& TheTable() {
    static const Table table = {
#define MOXEL_FAKE_TABLE_ENTRY(result, name, params, args) &RecordingEntries::name,
        MOXEL_SYSTEM_CALLS(MOXEL_FAKE_TABLE_ENTRY)
#undef MOXEL_FAKE_TABLE_ENTRY
    };
    return table;
  }
};

RecordingTable::RecordingTable() : previousTable_(&Sys()), previousFake_(current) {
  current = this;
  InstallTable(&RecordingEntries::TheTable());
}

RecordingTable::~RecordingTable() {
  current = previousFake_;
  InstallTable(previousTable_);
}

HANDLE RecordingTable::Token() { return &tokenObject; }

HMODULE RecordingTable::Library() { return &libraryObject; }

std::string RecordingTable::NameOf(const void* handle) const {
  if (handle == nullptr) return "null";
  if (handle == kCurrentProcess) return "-1";
  if (handle == Token()) return "token";
  if (handle == Library()) return "library";
  auto named = windowNames_.find(handle);
  if (named != windowNames_.end()) return named->second;
  return Hex(reinterpret_cast<std::uintptr_t>(handle));
}

// The behaviour behind each recorded call.

BOOL RecordingTable::GetVersionExA(OSVERSIONINFOA* info) {
  if (!script.versionQuerySucceeds || info == nullptr) return kFalse;
  info->dwMajorVersion = 10;
  info->dwMinorVersion = 0;
  info->dwBuildNumber = 19045;
  info->dwPlatformId = script.platformId;
  info->szCSDVersion[0] = '\0';
  return kTrue;
}

HANDLE RecordingTable::GetCurrentProcess() { return kCurrentProcess; }

BOOL RecordingTable::OpenProcessToken(HANDLE, DWORD, HANDLE* token) {
  if (token != nullptr) *token = script.tokenOpens ? Token() : nullptr;
  if (!script.tokenOpens) lastError_ = script.tokenOpenError;
  return script.tokenOpens ? kTrue : kFalse;
}

BOOL RecordingTable::LookupPrivilegeValueA(const char*, const char*, LUID* luid) {
  if (!script.lookupSucceeds) return kFalse;
  if (luid != nullptr) *luid = script.shutdownLuid;
  return kTrue;
}

BOOL RecordingTable::AdjustTokenPrivileges(HANDLE, BOOL, TOKEN_PRIVILEGES*, DWORD, TOKEN_PRIVILEGES*, DWORD*) {
  lastError_ = script.lastErrorAfterAdjust;
  return script.adjustResult;
}

DWORD RecordingTable::GetLastError() { return lastError_; }

BOOL RecordingTable::CloseHandle(HANDLE) { return kTrue; }

BOOL RecordingTable::ExitWindowsEx(UINT, DWORD) { return script.exitWindowsResult; }

BOOL RecordingTable::SetSystemPowerState(BOOL, BOOL) { return script.powerStateResult; }

// As the system does: the state set before, the new one kept while ES_CONTINUOUS is in it.
DWORD RecordingTable::SetThreadExecutionState(DWORD flags) {
  const DWORD previous = executionState_;
  if ((flags & kEsContinuous) != 0) executionState_ = flags;
  return previous;
}

LRESULT RecordingTable::SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (script.sendMessageResult) return *script.sendMessageResult;
  LRESULT result = 0;
  DispatchToWindowProcedure(window, message, wParam, lParam, &result);
  return result;
}

LRESULT RecordingTable::DefWindowProcA(HWND, UINT, WPARAM, LPARAM) { return script.defWindowProcResult; }

namespace {
bool ServesVersion(const RecordingTable::Script& script, const char* fileName) {
  if (fileName == nullptr || fileName[0] == '\0' || script.versionBlock.empty()) return false;
  return script.versionFile.empty() || script.versionFile == fileName;
}
}  // namespace

DWORD RecordingTable::GetFileVersionInfoSizeA(const char* fileName, DWORD* handle) {
  if (handle != nullptr) *handle = 0;
  return ServesVersion(script, fileName) ? static_cast<DWORD>(script.versionBlock.size()) : 0;
}

BOOL RecordingTable::GetFileVersionInfoA(const char* fileName, DWORD, DWORD length, void* data) {
  if (!ServesVersion(script, fileName) || data == nullptr || length < script.versionBlock.size()) {
    return kFalse;
  }
  std::memcpy(data, script.versionBlock.data(), script.versionBlock.size());
  filledBlocks_[data] = script.versionBlock.size();
  return kTrue;
}

namespace {

// The checks the real query makes before it reads a value: the block's wLength lies within
// the bytes there are, and the root's value, after its NUL-terminated UTF-16 key and the
// padding to 32 bits, lies within wLength. A script's block may say anything.
bool RootValueInside(const void* block, std::size_t size) {
  if (!version::BlockFits(block, size)) return false;
  const auto* bytes = static_cast<const unsigned char*>(block);
  const auto word = [bytes](std::size_t at) { return static_cast<std::size_t>(bytes[at] | (bytes[at + 1] << 8)); };
  const std::size_t length = word(0);
  const std::size_t valueLength = word(2);
  std::size_t at = 6;
  for (;; at += 2) {
    if (at + 2 > length) return false;  // the key runs past the block
    if (word(at) == 0) break;
  }
  const std::size_t value = (at + 2 + 3) / 4 * 4;
  return value + valueLength <= length;
}

}  // namespace

BOOL RecordingTable::VerQueryValueA(const void* block, const char* subBlock, void** buffer, UINT* length) {
  if (subBlock == nullptr || std::strcmp(subBlock, "\\") != 0 || buffer == nullptr) return kFalse;
  // Like the real call, it has no size to go by; unlike it, the fake knows what it wrote,
  // and a block it did not hand out has no bytes it can vouch for.
  const auto filled = filledBlocks_.find(block);
  if (filled == filledBlocks_.end() || !RootValueInside(block, filled->second)) return kFalse;
  const VS_FIXEDFILEINFO* fixed = version::FindFixedFileInfo(block);
  if (fixed == nullptr) return kFalse;
  *buffer = const_cast<VS_FIXEDFILEINFO*>(fixed);
  if (length != nullptr) *length = sizeof(VS_FIXEDFILEINFO);
  return kTrue;
}

DWORD RecordingTable::CharUpperBuffA(char* text, DWORD length) { return UpperAnsiBuffer(text, length); }

DWORD RecordingTable::CharLowerBuffA(char* text, DWORD length) { return LowerAnsiBuffer(text, length); }

DWORD RecordingTable::GetModuleFileNameA(HMODULE, char* fileName, DWORD size) {
  if (fileName == nullptr || size == 0) return 0;
  const std::string& path = script.moduleFileName;
  // The Windows convention: a name that does not fit is cut to size - 1 characters and
  // terminated, and the buffer's size is returned, not the name's.
  const std::size_t copied = std::min<std::size_t>(path.size(), size - 1);
  std::memcpy(fileName, path.data(), copied);
  fileName[copied] = '\0';
  return path.size() >= size ? size : static_cast<DWORD>(path.size());
}

HMODULE RecordingTable::LoadLibraryExW(const char16_t* fileName, HANDLE, DWORD flags) {
  // The five search flags, from the DLL's own folder (0x100) to the default folders (0x1000).
  constexpr DWORD kSearchFlags = 0x00001F00;
  if (!script.searchFlagsKnown && (flags & kSearchFlags) != 0) {
    lastError_ = kErrorInvalidParameter;
    return nullptr;
  }
  if (fileName == nullptr || !script.libraryThere) {
    lastError_ = kErrorModuleNotFound;
    return nullptr;
  }
  return Library();
}

UINT RecordingTable::GetSystemDirectoryW(char16_t* buffer, UINT size) {
  const std::string& folder = script.systemFolder;
  if (folder.empty()) return 0;
  // The Windows convention: the length without the NUL when it fits, else the size needed.
  if (buffer == nullptr || size <= folder.size()) return static_cast<UINT>(folder.size() + 1);
  for (std::size_t i = 0; i < folder.size(); ++i) buffer[i] = static_cast<unsigned char>(folder[i]);
  buffer[folder.size()] = u'\0';
  return static_cast<UINT>(folder.size());
}

}  // namespace sys::testing
