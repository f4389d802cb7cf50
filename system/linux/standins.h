// The Linux stand-ins of the table's calls, declared from the same list as the table, plus the
// few helpers the stand-ins share.
#pragma once

#include "system/table.h"

namespace sys::standin {

#define MOXEL_DECLARE_STANDIN(result, name, params, args) result name params;
MOXEL_SYSTEM_CALLS(MOXEL_DECLARE_STANDIN)
#undef MOXEL_DECLARE_STANDIN

// The thread's last-error value, as GetLastError reports it.
void SetLastError(DWORD error);

// Error codes the stand-ins report, with the values Windows gives them (those the portable
// code reads too, such as kErrorInvalidParameter and kErrorModuleNotFound, are in types.h).
inline constexpr DWORD kErrorSuccess = 0;
inline constexpr DWORD kErrorFileNotFound = 2;
inline constexpr DWORD kErrorNotSupported = 50;
inline constexpr DWORD kErrorInsufficientBuffer = 122;
inline constexpr DWORD kErrorBadExeFormat = 193;
inline constexpr DWORD kErrorNoSuchPrivilege = 1313;
inline constexpr DWORD kErrorTimeout = 1460;
inline constexpr DWORD kErrorResourceDataNotFound = 1812;
inline constexpr DWORD kErrorServerUnavailable = 1722;

}  // namespace sys::standin
