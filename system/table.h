// The one table of operating-system calls the application makes. Each call is listed once,
// in MOXEL_SYSTEM_CALLS, and that list is expanded into the table struct, the real
// bindings and the recording fake used by the tests.
#pragma once

#include "system/types.h"

// X(result type, name, (parameters), (argument names))
#define MOXEL_SYSTEM_CALLS(X)                                                                                    \
  X(sys::BOOL, GetVersionExA, (sys::OSVERSIONINFOA * info), (info))                                              \
  X(sys::HANDLE, GetCurrentProcess, (), ())                                                                      \
  X(sys::BOOL, OpenProcessToken, (sys::HANDLE process, sys::DWORD access, sys::HANDLE * token),                  \
    (process, access, token))                                                                                    \
  X(sys::BOOL, LookupPrivilegeValueA, (const char* systemName, const char* name, sys::LUID* luid),               \
    (systemName, name, luid))                                                                                    \
  X(sys::BOOL, AdjustTokenPrivileges,                                                                            \
    (sys::HANDLE token, sys::BOOL disableAll, sys::TOKEN_PRIVILEGES * newState, sys::DWORD bufferLength,         \
     sys::TOKEN_PRIVILEGES * previousState, sys::DWORD * returnLength),                                          \
    (token, disableAll, newState, bufferLength, previousState, returnLength))                                    \
  X(sys::DWORD, GetLastError, (), ())                                                                            \
  X(sys::BOOL, CloseHandle, (sys::HANDLE handle), (handle))                                                      \
  X(sys::BOOL, ExitWindowsEx, (sys::UINT flags, sys::DWORD reserved), (flags, reserved))                         \
  X(sys::BOOL, SetSystemPowerState, (sys::BOOL suspend, sys::BOOL force), (suspend, force))                      \
  X(sys::DWORD, SetThreadExecutionState, (sys::DWORD flags), (flags))                                            \
  X(sys::LRESULT, SendMessageA, (sys::HWND window, sys::UINT message, sys::WPARAM wParam, sys::LPARAM lParam),   \
    (window, message, wParam, lParam))                                                                           \
  X(sys::LRESULT, DefWindowProcA, (sys::HWND window, sys::UINT message, sys::WPARAM wParam, sys::LPARAM lParam), \
    (window, message, wParam, lParam))                                                                           \
  X(sys::DWORD, GetFileVersionInfoSizeA, (const char* fileName, sys::DWORD* handle), (fileName, handle))         \
  X(sys::BOOL, GetFileVersionInfoA, (const char* fileName, sys::DWORD handle, sys::DWORD length, void* data),    \
    (fileName, handle, length, data))                                                                            \
  X(sys::BOOL, VerQueryValueA, (const void* block, const char* subBlock, void** buffer, sys::UINT* length),      \
    (block, subBlock, buffer, length))                                                                           \
  X(sys::HMODULE, LoadLibraryExW, (const char16_t* fileName, sys::HANDLE file, sys::DWORD flags),                \
    (fileName, file, flags))                                                                                     \
  X(sys::UINT, GetSystemDirectoryW, (char16_t* buffer, sys::UINT size), (buffer, size))                          \
  X(sys::DWORD, CharUpperBuffA, (char* text, sys::DWORD length), (text, length))                                 \
  X(sys::DWORD, CharLowerBuffA, (char* text, sys::DWORD length), (text, length))                                 \
  X(sys::DWORD, GetModuleFileNameA, (sys::HMODULE module, char* fileName, sys::DWORD size), (module, fileName, size))

namespace sys {

struct Table {
#define MOXEL_TABLE_MEMBER(result, name, params, args) result(*name) params = nullptr;
  MOXEL_SYSTEM_CALLS(MOXEL_TABLE_MEMBER)
#undef MOXEL_TABLE_MEMBER
};

// The platform's real binding (Win32 on Windows, the stand-ins on Linux).
const Table& PlatformTable();

// The table the application calls through; the platform's own unless a test installed another.
const Table& Sys();

// Installs another table (tests); nullptr puts the platform's own back.
void InstallTable(const Table* table);

// Windows that receive messages sent through the table's SendMessageA. The toolkit registers
// the application window here; on Windows the native window procedure routes to the same
// function, so the message takes one path on every platform.
using WindowProcedure = LRESULT (*)(void* context, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void RegisterWindowProcedure(HWND window, WindowProcedure procedure, void* context);
void UnregisterWindowProcedure(HWND window);
// Runs the registered procedure of the window; false when none is registered.
bool DispatchToWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

}  // namespace sys
