// Portable declarations of the few operating-system records, handles and constants the
// forms use. Public headers never include <windows.h>; the Win32 binding converts.
#pragma once

#include <cstdint>

namespace sys {

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using UINT = unsigned int;
using HANDLE = void*;
using HWND = void*;
using HMODULE = void*;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

inline constexpr BOOL kFalse = 0;
inline constexpr BOOL kTrue = 1;

struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  char szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFOA) == 148);

inline constexpr DWORD kVerPlatformWin32s = 0;
inline constexpr DWORD kVerPlatformWin32Windows = 1;
inline constexpr DWORD kVerPlatformWin32Nt = 2;

struct LUID {
  DWORD LowPart;
  LONG HighPart;
};

struct LUID_AND_ATTRIBUTES {
  LUID Luid;
  DWORD Attributes;
};

struct TOKEN_PRIVILEGES {
  DWORD PrivilegeCount;
  LUID_AND_ATTRIBUTES Privileges[1];
};

inline constexpr DWORD kTokenAdjustPrivileges = 0x0020;
inline constexpr DWORD kTokenQuery = 0x0008;
inline constexpr DWORD kSePrivilegeEnabled = 0x00000002;
inline constexpr const char* kSeShutdownName = "SeShutdownPrivilege";

inline constexpr UINT kEwxLogOff = 0;
inline constexpr UINT kEwxShutdown = 1;
inline constexpr UINT kEwxReboot = 2;
inline constexpr UINT kEwxForce = 4;
inline constexpr UINT kEwxPowerOff = 8;

inline constexpr UINT kWmSysCommand = 0x0112;
inline constexpr WPARAM kScMinimize = 0xF020;
inline constexpr WPARAM kScRestore = 0xF120;
inline constexpr WPARAM kScMonitorPower = 0xF170;

// The thread's execution state: the system stays awake while ES_SYSTEM_REQUIRED is held with
// ES_CONTINUOUS; ES_CONTINUOUS alone gives it back.
inline constexpr DWORD kEsSystemRequired = 0x00000001;
inline constexpr DWORD kEsContinuous = 0x80000000;

inline constexpr DWORD kErrorNotAllAssigned = 1300;
inline constexpr DWORD kErrorAccessDenied = 5;
inline constexpr DWORD kErrorInvalidHandle = 6;

struct VS_FIXEDFILEINFO {
  DWORD dwSignature;
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

// Loading a DLL: from the system folder only (a flag loaders before 2011 refuse as an invalid
// parameter), and a full path whose folder is searched first for the DLL's own imports.
inline constexpr DWORD kLoadLibrarySearchSystem32 = 0x00000800;
inline constexpr DWORD kLoadWithAlteredSearchPath = 0x00000008;
inline constexpr DWORD kErrorInvalidParameter = 87;
inline constexpr DWORD kErrorModuleNotFound = 126;

// Message box flags and answers.
inline constexpr UINT kMbOk = 0x00000000;
inline constexpr UINT kMbIconError = 0x00000010;
inline constexpr int kIdOk = 1;

}  // namespace sys
