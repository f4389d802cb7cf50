// The Win32 binding's privilege adjustment against the real token: the last error read
// through the table right after it is the adjustment's own verdict, which is the only sign
// that a "successful" adjustment did not assign the privilege.
#include <gtest/gtest.h>

#include <new>

#include "system/table.h"

// After the table's header: <windows.h> defines macros named like some of its constants.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {
// An application-defined code (bit 29), never one of the system's.
constexpr DWORD kFreedError = 0x20000000 | 0x0f7e;
}  // namespace

// Nothing promises that freeing memory leaves the thread's last error alone. In this program
// it never does, so a binding that frees anything between the system call and its caller's
// GetLastError hands over this code instead of the adjustment's.
void* operator new(std::size_t size) {
  if (void* memory = ::HeapAlloc(::GetProcessHeap(), 0, size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
  if (memory != nullptr) ::HeapFree(::GetProcessHeap(), 0, memory);
  ::SetLastError(kFreedError);
}
void operator delete(void* memory, std::size_t) noexcept { operator delete(memory); }

namespace {

TEST(FreeingMemory, ChangesTheLastErrorInThisProgram) {
  void* memory = ::operator new(16);
  ::SetLastError(ERROR_SUCCESS);
  ::operator delete(memory, 16);
  EXPECT_EQ(::GetLastError(), kFreedError);
}

struct Adjustment {
  const char* privilege;
  DWORD lastError;
};

class PrivilegeAdjustment : public ::testing::TestWithParam<Adjustment> {};

TEST_P(PrivilegeAdjustment, TheLastErrorReadNextIsTheAdjustments) {
  const sys::Table& os = sys::PlatformTable();
  sys::HANDLE token = nullptr;
  ASSERT_TRUE(os.OpenProcessToken(os.GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token));
  sys::TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  ASSERT_TRUE(os.LookupPrivilegeValueA(nullptr, GetParam().privilege, &privileges.Privileges[0].Luid));
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;

  // The executor's sequence: the adjustment, then the last error through the same table.
  const sys::BOOL adjusted = os.AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
  const sys::DWORD lastError = os.GetLastError();
  os.CloseHandle(token);

  EXPECT_TRUE(adjusted);
  EXPECT_EQ(lastError, GetParam().lastError);
}

const Adjustment kAdjustments[] = {
    // Held by every interactive user's token (and by Wine's).
    {"SeShutdownPrivilege", ERROR_SUCCESS},
    // Held by no user's token: the call succeeds without assigning it.
    {"SeCreateTokenPrivilege", ERROR_NOT_ALL_ASSIGNED},
};

INSTANTIATE_TEST_SUITE_P(Token, PrivilegeAdjustment, ::testing::ValuesIn(kAdjustments),
                         [](const ::testing::TestParamInfo<Adjustment>& info) {
                           return std::string(info.param.privilege);
                         });

}  // namespace
