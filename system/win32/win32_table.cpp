// The Windows program's table: every call goes to the system's own, converting between the
// portable records of system/types.h and the platform's. The only file that includes
// <windows.h>.
//   kernel32  GetVersionExA, GetCurrentProcess, GetLastError, CloseHandle,
//             SetSystemPowerState, SetThreadExecutionState, GetModuleFileNameA (and
//             GetModuleFileNameW, GetACP, WideCharToMultiByte for the program's own name,
//             see OwnWideName below), LoadLibraryExW, GetSystemDirectoryW (the loader, for
//             the system's own DLLs)
//   advapi32  OpenProcessToken, LookupPrivilegeValueA, AdjustTokenPrivileges
//   user32    ExitWindowsEx, SendMessageA, DefWindowProcA, CharUpperBuffA, CharLowerBuffA
//   version   GetFileVersionInfoSizeA, GetFileVersionInfoA, VerQueryValueA (and the W forms
//             of the first two), looked up in the system folder's version.dll when first
//             needed (see VersionDll below)
// <windows.h> defines the platform's constants as macros with the same names as the portable
// ones, so the portable values are captured first and the header comes after.
#include "system/system_library.h"
#include "system/table.h"

namespace portable {
constexpr sys::DWORD kPlatformNt = sys::kVerPlatformWin32Nt;
constexpr sys::UINT kLogOff = sys::kEwxLogOff;
constexpr sys::UINT kReboot = sys::kEwxReboot;
constexpr sys::UINT kForce = sys::kEwxForce;
constexpr sys::UINT kPowerOff = sys::kEwxPowerOff;
constexpr sys::UINT kSysCommand = sys::kWmSysCommand;
constexpr sys::WPARAM kMonitorPower = sys::kScMonitorPower;
constexpr sys::DWORD kPrivilegeEnabled = sys::kSePrivilegeEnabled;
constexpr sys::DWORD kNotAllAssigned = sys::kErrorNotAllAssigned;
constexpr sys::DWORD kAdjustPrivileges = sys::kTokenAdjustPrivileges;
constexpr sys::DWORD kQuery = sys::kTokenQuery;
constexpr sys::DWORD kSystemRequired = sys::kEsSystemRequired;
constexpr sys::DWORD kContinuous = sys::kEsContinuous;
constexpr sys::DWORD kSearchSystem32 = sys::kLoadLibrarySearchSystem32;
constexpr sys::DWORD kAlteredSearchPath = sys::kLoadWithAlteredSearchPath;
constexpr sys::DWORD kInvalidParameter = sys::kErrorInvalidParameter;
}  // namespace portable

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace sys::win32 {

namespace {

// Records that pass through unchanged must match the platform's layout exactly.
static_assert(sizeof(sys::VS_FIXEDFILEINFO) == sizeof(::VS_FIXEDFILEINFO));
static_assert(offsetof(sys::VS_FIXEDFILEINFO, dwFileVersionMS) == offsetof(::VS_FIXEDFILEINFO, dwFileVersionMS));
static_assert(offsetof(sys::VS_FIXEDFILEINFO, dwFileVersionLS) == offsetof(::VS_FIXEDFILEINFO, dwFileVersionLS));
static_assert(sizeof(sys::OSVERSIONINFOA) == sizeof(::OSVERSIONINFOA));
static_assert(offsetof(sys::OSVERSIONINFOA, dwPlatformId) == offsetof(::OSVERSIONINFOA, dwPlatformId));
static_assert(offsetof(sys::OSVERSIONINFOA, szCSDVersion) == offsetof(::OSVERSIONINFOA, szCSDVersion));
static_assert(sizeof(sys::LUID) == sizeof(::LUID));
static_assert(sizeof(sys::LUID_AND_ATTRIBUTES) == sizeof(::LUID_AND_ATTRIBUTES));
static_assert(sizeof(sys::TOKEN_PRIVILEGES) == sizeof(::TOKEN_PRIVILEGES));
static_assert(offsetof(sys::TOKEN_PRIVILEGES, Privileges) == offsetof(::TOKEN_PRIVILEGES, Privileges));
static_assert(sizeof(sys::HANDLE) == sizeof(::HANDLE));
static_assert(sizeof(sys::WPARAM) == sizeof(::WPARAM));
static_assert(sizeof(sys::LPARAM) == sizeof(::LPARAM));
static_assert(sizeof(sys::LRESULT) == sizeof(::LRESULT));
static_assert(sizeof(sys::DWORD) == sizeof(::DWORD));
static_assert(portable::kPlatformNt == VER_PLATFORM_WIN32_NT);
static_assert(portable::kLogOff == EWX_LOGOFF && portable::kReboot == EWX_REBOOT && portable::kForce == EWX_FORCE &&
              portable::kPowerOff == EWX_POWEROFF);
static_assert(portable::kSysCommand == WM_SYSCOMMAND && portable::kMonitorPower == SC_MONITORPOWER);
static_assert(portable::kPrivilegeEnabled == SE_PRIVILEGE_ENABLED);
static_assert(portable::kNotAllAssigned == ERROR_NOT_ALL_ASSIGNED);
static_assert(portable::kAdjustPrivileges == TOKEN_ADJUST_PRIVILEGES && portable::kQuery == TOKEN_QUERY);
static_assert(portable::kSystemRequired == ES_SYSTEM_REQUIRED && portable::kContinuous == ES_CONTINUOUS);
static_assert(portable::kSearchSystem32 == LOAD_LIBRARY_SEARCH_SYSTEM32 &&
              portable::kAlteredSearchPath == LOAD_WITH_ALTERED_SEARCH_PATH);
static_assert(portable::kInvalidParameter == ERROR_INVALID_PARAMETER);
// The table's wide texts are UTF-16, as the platform's.
static_assert(sizeof(char16_t) == sizeof(wchar_t));

// TOKEN_PRIVILEGES is variable-length: one header and PrivilegeCount entries.
std::size_t PrivilegesSize(DWORD count) {
  return offsetof(::TOKEN_PRIVILEGES, Privileges) + (count == 0 ? 1 : count) * sizeof(::LUID_AND_ATTRIBUTES);
}

// version.dll is not one of the system's known DLLs: imported by name, a file called
// version.dll beside the program (a Downloads folder) would be loaded in its place. So it is
// loaded from the system folder only (see LoadSystemLibrary), once, and its functions looked
// up there. Without them (a DLL that is missing) the calls fail as the system's would for a
// file without a version block, with the loader's error as the reason.
struct VersionDll {
  decltype(&::GetFileVersionInfoSizeA) InfoSize = nullptr;
  decltype(&::GetFileVersionInfoA) Info = nullptr;
  decltype(&::VerQueryValueA) Query = nullptr;
  decltype(&::GetFileVersionInfoSizeW) InfoSizeW = nullptr;
  decltype(&::GetFileVersionInfoW) InfoW = nullptr;
  ::DWORD LoadError = ERROR_SUCCESS;
};

// GetProcAddress gives every function one type; void (*)() is the cast that -Wcast-function-type
// accepts between function types.
template <typename Function>
Function Find(::HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name)));
}

const VersionDll& Version() {
  static const VersionDll dll = [] {
    VersionDll found;
    auto* module = static_cast<::HMODULE>(sys::LoadSystemLibrary(u"version.dll"));
    if (module != nullptr) {
      found.InfoSize = Find<decltype(found.InfoSize)>(module, "GetFileVersionInfoSizeA");
      found.Info = Find<decltype(found.Info)>(module, "GetFileVersionInfoA");
      found.Query = Find<decltype(found.Query)>(module, "VerQueryValueA");
      found.InfoSizeW = Find<decltype(found.InfoSizeW)>(module, "GetFileVersionInfoSizeW");
      found.InfoW = Find<decltype(found.InfoW)>(module, "GetFileVersionInfoW");
    }
    if (found.InfoSize == nullptr || found.Info == nullptr || found.Query == nullptr || found.InfoSizeW == nullptr ||
        found.InfoW == nullptr) {
      const ::DWORD error = ::GetLastError();
      found = VersionDll{};
      found.LoadError = error != ERROR_SUCCESS ? error : ERROR_PROC_NOT_FOUND;
    }
    return found;
  }();
  return dll;
}

// The program's own file name as GetModuleFileName gives it, however long; empty on failure.
template <typename Char, typename Get>
std::basic_string<Char> OwnModuleName(Get get) {
  std::basic_string<Char> name(MAX_PATH, Char{});
  for (;;) {
    const ::DWORD length = get(nullptr, name.data(), static_cast<::DWORD>(name.size()));
    if (length == 0) return {};
    if (length < name.size()) {
      name.resize(length);
      return name;
    }
    // Cut short: the longest path the system has is 32767 characters.
    if (name.size() > 32768) return {};
    name.resize(name.size() * 2);
  }
}

// The ANSI name of the program's own file loses the letters the ANSI code page cannot spell
// (a Cyrillic user name on a Western system gives "?" for them), and the version calls would
// then look for a file that is not there. When a version call is given exactly that ANSI name
// and it does not spell the file faithfully, the wide name is the one meant: it is returned
// here. Any other name, or one that spells the file faithfully, gives an empty result and goes
// to the system as it is.
std::wstring OwnWideName(const char* fileName) {
  if (fileName == nullptr) return {};
  const std::string ansi = OwnModuleName<char>(::GetModuleFileNameA);
  if (ansi.empty() || std::strcmp(ansi.c_str(), fileName) != 0) return {};
  std::wstring wide = OwnModuleName<wchar_t>(::GetModuleFileNameW);
  if (wide.empty()) return {};
  // Without best-fit letters ("ł" as "l" would name another file) a letter the code page lacks
  // shows as used default. UTF-8 and UTF-7 know neither flag, and spell every name.
  const ::UINT codePage = ::GetACP();
  const bool utf = codePage == CP_UTF8 || codePage == CP_UTF7;
  const ::DWORD flags = utf ? 0 : WC_NO_BEST_FIT_CHARS;
  ::BOOL usedDefault = FALSE;
  ::BOOL* const usedDefaultOut = utf ? nullptr : &usedDefault;
  const int wideLength = static_cast<int>(wide.size());
  const int length = ::WideCharToMultiByte(CP_ACP, flags, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
  std::string faithful(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  if (length <= 0 || ::WideCharToMultiByte(CP_ACP, flags, wide.data(), wideLength, faithful.data(), length, nullptr,
                                           usedDefaultOut) != length) {
    return wide;
  }
  if (usedDefault || faithful != ansi) return wide;
  return {};
}

}  // namespace

sys::BOOL GetVersionExA(sys::OSVERSIONINFOA* info) {
  if (info == nullptr) return ::GetVersionExA(nullptr);
  ::OSVERSIONINFOA native{};
  native.dwOSVersionInfoSize = info->dwOSVersionInfoSize;
  const ::BOOL ok = ::GetVersionExA(&native);
  if (ok) {
    info->dwMajorVersion = native.dwMajorVersion;
    info->dwMinorVersion = native.dwMinorVersion;
    info->dwBuildNumber = native.dwBuildNumber;
    info->dwPlatformId = native.dwPlatformId;
    static_assert(sizeof info->szCSDVersion == sizeof native.szCSDVersion);
    for (std::size_t i = 0; i < sizeof native.szCSDVersion; ++i) {
      info->szCSDVersion[i] = native.szCSDVersion[i];
    }
  }
  return ok;
}

sys::HANDLE GetCurrentProcess() { return ::GetCurrentProcess(); }

sys::BOOL OpenProcessToken(sys::HANDLE process, sys::DWORD access, sys::HANDLE* token) {
  return ::OpenProcessToken(process, access, token);
}

sys::BOOL LookupPrivilegeValueA(const char* systemName, const char* name, sys::LUID* luid) {
  ::LUID native{};
  const ::BOOL ok = ::LookupPrivilegeValueA(systemName, name, &native);
  if (ok && luid != nullptr) {
    luid->LowPart = native.LowPart;
    luid->HighPart = native.HighPart;
  }
  return ok;
}

sys::BOOL AdjustTokenPrivileges(sys::HANDLE token, sys::BOOL disableAll, sys::TOKEN_PRIVILEGES* newState,
                                sys::DWORD bufferLength, sys::TOKEN_PRIVILEGES* previousState,
                                sys::DWORD* returnLength) {
  ::BOOL ok = FALSE;
  ::DWORD error = ERROR_SUCCESS;
  ::DWORD nativeReturnLength = 0;
  {
    // Copied entry by entry into properly typed, suitably aligned storage.
    std::vector<::LUID_AND_ATTRIBUTES> storage;
    ::TOKEN_PRIVILEGES* nativeNew = nullptr;
    if (newState != nullptr) {
      const DWORD count = newState->PrivilegeCount;
      storage.resize(PrivilegesSize(count) / sizeof(::LUID_AND_ATTRIBUTES) + 1);
      nativeNew = reinterpret_cast<::TOKEN_PRIVILEGES*>(storage.data());
      nativeNew->PrivilegeCount = count;
      for (DWORD i = 0; i < count; ++i) {
        nativeNew->Privileges[i].Luid.LowPart = newState->Privileges[i].Luid.LowPart;
        nativeNew->Privileges[i].Luid.HighPart = newState->Privileges[i].Luid.HighPart;
        nativeNew->Privileges[i].Attributes = newState->Privileges[i].Attributes;
      }
    }
    // The previous state has the same layout (asserted above) and is written by the system.
    ok = ::AdjustTokenPrivileges(token, disableAll, nativeNew, bufferLength,
                                 reinterpret_cast<::PTOKEN_PRIVILEGES>(previousState),
                                 returnLength != nullptr ? &nativeReturnLength : nullptr);
    error = ::GetLastError();
  }
  // The caller reads the last error next (a "successful" call that did not assign every
  // privilege tells only there), so freeing the copy must not be what it reads.
  if (returnLength != nullptr) *returnLength = nativeReturnLength;
  ::SetLastError(error);
  return ok;
}

sys::DWORD GetLastError() { return ::GetLastError(); }

sys::BOOL CloseHandle(sys::HANDLE handle) { return ::CloseHandle(handle); }

sys::BOOL ExitWindowsEx(sys::UINT flags, sys::DWORD reserved) { return ::ExitWindowsEx(flags, reserved); }

sys::BOOL SetSystemPowerState(sys::BOOL suspend, sys::BOOL force) { return ::SetSystemPowerState(suspend, force); }

sys::DWORD SetThreadExecutionState(sys::DWORD flags) { return ::SetThreadExecutionState(flags); }

sys::LRESULT SendMessageA(sys::HWND window, sys::UINT message, sys::WPARAM wParam, sys::LPARAM lParam) {
  return ::SendMessageA(static_cast<::HWND>(window), message, wParam, lParam);
}

sys::LRESULT DefWindowProcA(sys::HWND window, sys::UINT message, sys::WPARAM wParam, sys::LPARAM lParam) {
  return ::DefWindowProcA(static_cast<::HWND>(window), message, wParam, lParam);
}

sys::DWORD GetFileVersionInfoSizeA(const char* fileName, sys::DWORD* handle) {
  ::DWORD nativeHandle = 0;
  const VersionDll& dll = Version();
  ::DWORD size = 0;
  if (dll.InfoSize == nullptr) {
    ::SetLastError(dll.LoadError);
  } else if (const std::wstring wide = OwnWideName(fileName); !wide.empty()) {
    size = dll.InfoSizeW(wide.c_str(), &nativeHandle);
  } else {
    size = dll.InfoSize(fileName, &nativeHandle);
  }
  if (handle != nullptr) *handle = nativeHandle;
  return size;
}

sys::BOOL GetFileVersionInfoA(const char* fileName, sys::DWORD handle, sys::DWORD length, void* data) {
  const VersionDll& dll = Version();
  if (dll.Info == nullptr) {
    ::SetLastError(dll.LoadError);
    return FALSE;
  }
  // The block is the same whichever name opened the file: VerQueryValueA reads it as well.
  if (const std::wstring wide = OwnWideName(fileName); !wide.empty())
    return dll.InfoW(wide.c_str(), handle, length, data);
  return dll.Info(fileName, handle, length, data);
}

sys::BOOL VerQueryValueA(const void* block, const char* subBlock, void** buffer, sys::UINT* length) {
  ::UINT nativeLength = 0;
  const VersionDll& dll = Version();
  ::BOOL ok = FALSE;
  if (dll.Query != nullptr)
    ok = dll.Query(block, subBlock, buffer, &nativeLength);
  else
    ::SetLastError(dll.LoadError);
  if (length != nullptr) *length = nativeLength;
  return ok;
}

sys::HMODULE LoadLibraryExW(const char16_t* fileName, sys::HANDLE file, sys::DWORD flags) {
  return ::LoadLibraryExW(reinterpret_cast<const wchar_t*>(fileName), file, flags);
}

sys::UINT GetSystemDirectoryW(char16_t* buffer, sys::UINT size) {
  return ::GetSystemDirectoryW(reinterpret_cast<wchar_t*>(buffer), size);
}

sys::DWORD CharUpperBuffA(char* text, sys::DWORD length) { return ::CharUpperBuffA(text, length); }

sys::DWORD CharLowerBuffA(char* text, sys::DWORD length) { return ::CharLowerBuffA(text, length); }

sys::DWORD GetModuleFileNameA(sys::HMODULE module, char* fileName, sys::DWORD size) {
  return ::GetModuleFileNameA(static_cast<::HMODULE>(module), fileName, size);
}

}  // namespace sys::win32

namespace sys {

const Table& PlatformTable() {
  static const Table table = {
#define MOXEL_WIN32_ENTRY(result, name, params, args) &win32::name,
      MOXEL_SYSTEM_CALLS(MOXEL_WIN32_ENTRY)
#undef MOXEL_WIN32_ENTRY
  };
  return table;
}

}  // namespace sys
