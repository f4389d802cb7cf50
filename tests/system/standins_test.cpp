// The Linux stand-ins that need no bus: the version query, the privilege lookup, the module
// file name, handles, and messages to registered windows.
#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include "system/linux/standins.h"
#include "system/table.h"

namespace {

const sys::Table& Os() { return sys::Sys(); }

TEST(SystemVersion, AnswersAsTheNtFamilyOnlyForThePlainRecord) {
  // The caller states the record's size in dwOSVersionInfoSize and the call goes by it, so the
  // field is set before the call.
  sys::OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_TRUE(Os().GetVersionExA(&info));
  EXPECT_EQ(info.dwPlatformId, sys::kVerPlatformWin32Nt);
  EXPECT_EQ(info.dwMajorVersion, 10u);

  // The extended record is 156 bytes; any size but the plain record's is refused.
  for (sys::DWORD size : {0u, 147u, 156u}) {
    // A fresh zeroed record each round, so a non-zero platform id could only have been written by
    // the refused call.
    sys::OSVERSIONINFOA other{};
    other.dwOSVersionInfoSize = size;
    EXPECT_FALSE(Os().GetVersionExA(&other)) << size;
    EXPECT_EQ(Os().GetLastError(), sys::kErrorInvalidParameter);
    EXPECT_EQ(other.dwPlatformId, 0u) << "nothing written for a refused record";
  }
}

TEST(PrivilegeLookup, KnowsTheShutdownPrivilegeOnTheLocalSystemOnly) {
  sys::LUID luid{};
  EXPECT_TRUE(Os().LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &luid));
  EXPECT_EQ(luid.LowPart, 19u);
  sys::LUID sameIgnoringCase{};
  // An empty system name means the local system just as null does, and the privilege's name is
  // matched without regard to case.
  EXPECT_TRUE(Os().LookupPrivilegeValueA("", "seshutdownprivilege", &sameIgnoringCase));
  EXPECT_EQ(sameIgnoringCase.LowPart, luid.LowPart);

  sys::LUID other{};
  EXPECT_FALSE(Os().LookupPrivilegeValueA(nullptr, "SeDebugPrivilege", &other));
  EXPECT_EQ(Os().GetLastError(), sys::standin::kErrorNoSuchPrivilege);
  // A known privilege name does not help when the system named is another one.
  EXPECT_FALSE(Os().LookupPrivilegeValueA("\\\\server", "SeShutdownPrivilege", &other));
}

TEST(Handles, UnknownAndStaleHandlesAreRefused) {
  EXPECT_TRUE(Os().CloseHandle(Os().GetCurrentProcess()));
  // The address of a local variable serves as a handle that the table never gave out.
  int notAToken = 0;
  EXPECT_FALSE(Os().CloseHandle(&notAToken));
  EXPECT_EQ(Os().GetLastError(), sys::kErrorInvalidHandle);
  sys::TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  EXPECT_FALSE(Os().AdjustTokenPrivileges(&notAToken, sys::kFalse, &privileges, 0, nullptr, nullptr));
  EXPECT_EQ(Os().GetLastError(), sys::kErrorInvalidHandle);
  // Null beforehand, so the last check shows that a failed open hands out no token.
  sys::HANDLE token = nullptr;
  int otherProcess = 0;
  EXPECT_FALSE(Os().OpenProcessToken(&otherProcess, 0x28, &token));
  EXPECT_EQ(token, nullptr);
}

std::string OwnPath() {
  char path[PATH_MAX] = {};
  // readlink does not write a terminator, so the string is built from the count it returns. A
  // failed call gives an empty string.
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

TEST(ModuleFileName, GivesTheProgramsFullPath) {
  char name[4096];
  // The filler makes the test depend on the call's own terminator: without one, the string read
  // below would carry x characters after the path.
  std::memset(name, 'x', sizeof name);
  const sys::DWORD length = Os().GetModuleFileNameA(nullptr, name, sizeof name);
  EXPECT_EQ(std::string(name), OwnPath());
  EXPECT_EQ(length, OwnPath().size());
}

// Windows' convention for a buffer that is too small: cut, terminated, the buffer's size
// returned and ERROR_INSUFFICIENT_BUFFER.
TEST(ModuleFileName, CutsToTheBufferTheWindowsWay) {
  const std::string path = OwnPath();
  // Size 1 has room for the terminator only, 5 for four characters and the terminator, and
  // path.size() is one byte short of the whole path with its terminator.
  for (sys::DWORD size :
       {static_cast<sys::DWORD>(1), static_cast<sys::DWORD>(5), static_cast<sys::DWORD>(path.size())}) {
    std::string buffer(size + 8, 'x');
    // Cleared each round, so that the error seen below comes from this call and not from the round
    // before.
    sys::standin::SetLastError(0);
    EXPECT_EQ(Os().GetModuleFileNameA(nullptr, buffer.data(), size), size);
    EXPECT_EQ(Os().GetLastError(), sys::standin::kErrorInsufficientBuffer);
    // Up to the terminating NUL, not the whole buffer.
    EXPECT_EQ(std::string(buffer.c_str()), path.substr(0, size - 1));  // NOLINT(readability-redundant-string-cstr)
    EXPECT_EQ(buffer[size], 'x') << "nothing written past the buffer";
  }
  char exact[4096];
  // One byte more than the path is the smallest size that fits, and the length returned leaves out
  // the terminator.
  EXPECT_EQ(Os().GetModuleFileNameA(nullptr, exact, static_cast<sys::DWORD>(path.size() + 1)), path.size());
  EXPECT_EQ(Os().GetModuleFileNameA(nullptr, exact, 0), 0u);
}

// Its address is both the window handle and the context pointer given back to the procedure.
struct Window {
  int calls = 0;
  sys::LPARAM lastParameter = 0;
};

sys::LRESULT CountingProcedure(void* context, sys::HWND, sys::UINT, sys::WPARAM, sys::LPARAM lParam) {
  auto* window = static_cast<Window*>(context);
  ++window->calls;
  window->lastParameter = lParam;
  // The offset tells the procedure's own result from the 0 of a window without one: a parameter of
  // 2 gives 1002.
  return 1000 + lParam;
}

TEST(WindowMessages, SendMessageRunsTheRegisteredProcedureAtOnce) {
  Window window;
  sys::HWND handle = &window;
  sys::RegisterWindowProcedure(handle, CountingProcedure, &window);
  EXPECT_EQ(Os().SendMessageA(handle, sys::kWmSysCommand, sys::kScMonitorPower, 2), 1002);
  EXPECT_EQ(window.calls, 1);
  EXPECT_EQ(window.lastParameter, 2);

  // The registration holds a pointer to a local object, so it has to end before the test returns.
  sys::UnregisterWindowProcedure(handle);
  EXPECT_EQ(Os().SendMessageA(handle, sys::kWmSysCommand, sys::kScMonitorPower, 2), 0);
  EXPECT_EQ(window.calls, 1);
}

TEST(TableInstallation, AnInstalledTableReplacesThePlatformsUntilRemoved) {
  EXPECT_EQ(&sys::Sys(), &sys::PlatformTable());
  // Starting from a copy keeps the other entries working while one is replaced.
  sys::Table replacement = sys::PlatformTable();
  replacement.GetLastError = [] { return sys::DWORD{4242}; };
  sys::InstallTable(&replacement);
  EXPECT_EQ(sys::Sys().GetLastError(), 4242u);
  // Sys() serves the whole process, so the local table must be taken out before it goes out of
  // scope.
  sys::InstallTable(nullptr);
  EXPECT_EQ(&sys::Sys(), &sys::PlatformTable());
}

}  // namespace
