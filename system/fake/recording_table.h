// A system table for tests. While a RecordingTable lives it is the table the application calls
// through (it puts the previous one back when it goes); it records every call as one line of
// text and answers as its script says.
//
// The lines, one per call, arguments in the call's order:
//   GetVersionExA(148)                          the record's size field (null: no record)
//   GetCurrentProcess()
//   OpenProcessToken(-1, 0x28)                  process, desired access in hex
//   LookupPrivilegeValueA(null, SeShutdownPrivilege)
//                                               system name, privilege name
//   AdjustTokenPrivileges(token, 0, count=1 luid=19 attr=2, 0, null, null)
//                                               token, disable-all flag, the new state (its count
//                                               and each entry's LUID low part and attributes),
//                                               buffer length, previous state, return length
//   GetLastError()
//   CloseHandle(token)
//   ExitWindowsEx(8, 0)                         flags, reserved, in decimal
//   SetSystemPowerState(1, 0)                   suspend, force
//   SetThreadExecutionState(0x80000001)         the execution state flags in hex
//   SendMessageA(appwnd, 0x112, 0xF170, 2)      window, message and wParam in hex, lParam
//   DefWindowProcA(appwnd, 0x112, 0xF170, 2)    the same
//   GetFileVersionInfoSizeA(C:\Moxel\Moxel.exe) file name
//   GetFileVersionInfoA(C:\Moxel\Moxel.exe, 0, 1024)
//                                               file name, handle, buffer length
//   VerQueryValueA(\)                           sub-block
//   LoadLibraryExW(version.dll, null, 0x800)    file name (non-ASCII letters as "?"), file,
//                                               flags in hex
//   GetSystemDirectoryW(261)                    buffer size
//   CharUpperBuffA(--noforce, 9)                the text as passed (its `length` bytes), length
//   CharLowerBuffA(--NOFORCE, 9)
//   GetModuleFileNameA(null, 261)               module, buffer size
// Out-parameters and buffers that are only written are not shown. Texts appear as they are;
// a null pointer as "null". Handles: "null", "-1" for the current process, "token" for the
// token the fake hands out, the name given to NameWindow, otherwise the address in hex.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "system/table.h"

namespace sys::testing {

class RecordingTable {
 public:
  struct Script {
    DWORD platformId = kVerPlatformWin32Nt;
    bool versionQuerySucceeds = true;
    bool tokenOpens = true;
    DWORD tokenOpenError = kErrorAccessDenied;  // the last error when the token does not open
    LUID shutdownLuid{19, 0};                   // what LookupPrivilegeValueA writes
    bool lookupSucceeds = true;
    DWORD lastErrorAfterAdjust = 0;
    BOOL adjustResult = kTrue;
    BOOL exitWindowsResult = kTrue;
    BOOL powerStateResult = kTrue;
    // Unset: SendMessageA runs the window's registered procedure (0 when none), as the
    // platform's binding does.
    std::optional<LRESULT> sendMessageResult;
    LRESULT defWindowProcResult = 0;
    // The version block every non-empty file name has (none when empty), or only the file
    // named by versionFile when that is set. VerQueryValueA parses it for real, in a buffer
    // GetFileVersionInfoA filled, and fails where its lengths reach past the bytes given.
    std::vector<std::uint8_t> versionBlock;
    std::string versionFile;
    std::string moduleFileName = "C:\\Moxel\\Moxel.exe";
    // The loader: a loader older than the search flags refuses every load that names one as
    // an invalid parameter; otherwise a load hands out Library() when the DLL is there, else
    // fails as for a file that is not there. The system folder, "" when it cannot be had.
    bool searchFlagsKnown = true;
    bool libraryThere = true;
    std::string systemFolder = "C:\\Windows\\system32";
  };

  RecordingTable();
  ~RecordingTable();
  RecordingTable(const RecordingTable&) = delete;
  RecordingTable& operator=(const RecordingTable&) = delete;

  Script script;

  const std::vector<std::string>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }

  // Gives a window a readable name in the recorded lines.
  void NameWindow(HWND window, std::string name) { windowNames_[window] = std::move(name); }

  // The handle OpenProcessToken hands out.
  static HANDLE Token();
  // The module a load hands out.
  static HMODULE Library();

 private:
  friend struct RecordingEntries;

#define MOXEL_FAKE_ANSWER(result, name, params, args) result name params;
  MOXEL_SYSTEM_CALLS(MOXEL_FAKE_ANSWER)
#undef MOXEL_FAKE_ANSWER

  std::string NameOf(const void* handle) const;

  const Table* previousTable_;
  RecordingTable* previousFake_;
  std::vector<std::string> calls_;
  std::map<const void*, std::string> windowNames_;
  // Each buffer GetFileVersionInfoA filled, and how many bytes of the block it wrote there:
  // all VerQueryValueA may read of it.
  std::map<const void*, std::size_t> filledBlocks_;
  DWORD lastError_ = 0;
  DWORD executionState_ = kEsContinuous;
};

}  // namespace sys::testing
