// The privilege step against logind's mock: the shutdown right is held exactly when logind
// would power off, restart, suspend or hibernate, with or without a password.
#include <ostream>
#include <string>

#include "tests/system/power_fixture.h"

namespace moxel::test {
namespace {

// Drives the open-token, look-up, adjust sequence through the system table while logind's mock
// gives scripted answers to its four Can* queries. A parameterised suite pairs one set of verdicts
// with the last error the adjustment must leave; two further tests cover queries that raise and
// the list of previous states. Scripted answers have to be in place before the token steps run,
// and the last error is read straight after the adjustment, before the handle is closed.
struct VerdictRow {
  const char* name;
  const char* powerOff;
  const char* reboot;
  const char* suspend;
  const char* hibernate;
  sys::DWORD lastError;
};

void PrintTo(const VerdictRow& row, std::ostream* out) { *out << row.name; }

class ShutdownPrivilege : public PowerServicesTest, public ::testing::WithParamInterface<VerdictRow> {
 protected:
  // The verdict is spliced into Python source that the mock runs, so "challenge" becomes ret =
  // 'challenge'; a verdict containing a single quote would break that literal.
  void Answer(const char* method, const char* verdict) {
    OverrideLogind(method, "", "s", std::string("ret = '") + verdict + "'");
  }
};

// The executor's privilege step, call for call.
TEST_P(ShutdownPrivilege, FollowsLogindsVerdicts) {
  const VerdictRow& row = GetParam();
  // Every row scripts all four answers, so no result depends on what the mock would say by
  // default.
  Answer("CanPowerOff", row.powerOff);
  Answer("CanReboot", row.reboot);
  Answer("CanSuspend", row.suspend);
  Answer("CanHibernate", row.hibernate);

  sys::HANDLE token = nullptr;
  ASSERT_TRUE(Os().OpenProcessToken(Os().GetCurrentProcess(), sys::kTokenAdjustPrivileges | sys::kTokenQuery, &token));
  ASSERT_NE(token, nullptr);
  sys::TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  Os().LookupPrivilegeValueA(nullptr, sys::kSeShutdownName, &privileges.Privileges[0].Luid);
  privileges.Privileges[0].Attributes = sys::kSePrivilegeEnabled;
  // As on Windows the call itself succeeds either way; only the last error tells.
  EXPECT_TRUE(Os().AdjustTokenPrivileges(token, sys::kFalse, &privileges, 0, nullptr, nullptr));
  // Read before CloseHandle, because a later call may replace the last error.
  EXPECT_EQ(Os().GetLastError(), row.lastError);
  EXPECT_TRUE(Os().CloseHandle(token));
  EXPECT_FALSE(Os().CloseHandle(token)) << "a closed token is gone";
  EXPECT_TRUE(Requests().empty()) << "the privilege step requests nothing";
}

// One favourable verdict out of four is enough: "no", "no", "no", "yes" expects 0. A "challenge"
// counts like "yes", and "na" like "no".
INSTANTIATE_TEST_SUITE_P(Verdicts, ShutdownPrivilege,
                         ::testing::Values(VerdictRow{"AllYes", "yes", "yes", "yes", "yes", 0},
                                           VerdictRow{"PasswordForPowerOff", "challenge", "no", "no", "no", 0},
                                           VerdictRow{"OnlyHibernate", "no", "no", "no", "yes", 0},
                                           VerdictRow{"AllNo", "no", "no", "no", "no", sys::kErrorNotAllAssigned},
                                           VerdictRow{"NotAvailable", "na", "na", "na", "na",
                                                      sys::kErrorNotAllAssigned}),
                         [](const auto& info) { return info.param.name; });

class PrivilegeQueries : public PowerServicesTest {};

// Logind's queries may fail outright (no logind on the bus): then the right is not held.
TEST_F(PrivilegeQueries, FailingQueriesLeaveThePrivilegeUnassigned) {
  // All four have to fail, since a single "yes" or "challenge" would be enough to grant the right.
  for (const char* method : {"CanPowerOff", "CanReboot", "CanSuspend", "CanHibernate"}) {
    OverrideLogind(method, "", "s", "raise dbus.exceptions.DBusException('gone', name='org.example.Gone')");
  }
  sys::HANDLE token = nullptr;
  ASSERT_TRUE(Os().OpenProcessToken(Os().GetCurrentProcess(), 0x28, &token));
  sys::TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  Os().LookupPrivilegeValueA(nullptr, sys::kSeShutdownName, &privileges.Privileges[0].Luid);
  privileges.Privileges[0].Attributes = sys::kSePrivilegeEnabled;
  Os().AdjustTokenPrivileges(token, sys::kFalse, &privileges, 0, nullptr, nullptr);
  EXPECT_EQ(Os().GetLastError(), sys::kErrorNotAllAssigned);
  Os().CloseHandle(token);
}

// Windows lists the privileges whose state changed, so a caller can put them back.
TEST_F(PrivilegeQueries, PreviousStateListsTheChangedPrivilege) {
  sys::HANDLE token = nullptr;
  ASSERT_TRUE(Os().OpenProcessToken(Os().GetCurrentProcess(), 0x28, &token));
  sys::TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  Os().LookupPrivilegeValueA(nullptr, sys::kSeShutdownName, &privileges.Privileges[0].Luid);
  privileges.Privileges[0].Attributes = sys::kSePrivilegeEnabled;

  sys::TOKEN_PRIVILEGES previous{};
  sys::DWORD length = 0;
  // A one-byte buffer cannot hold the previous state, so the call fails and reports the size
  // needed. It must also leave the privilege disabled, or the next call would have no change to
  // list.
  EXPECT_FALSE(Os().AdjustTokenPrivileges(token, sys::kFalse, &privileges, 1, &previous, &length));
  EXPECT_EQ(length, sizeof previous);
  ASSERT_TRUE(Os().AdjustTokenPrivileges(token, sys::kFalse, &privileges, sizeof previous, &previous, &length));
  EXPECT_EQ(previous.PrivilegeCount, 1u);
  EXPECT_EQ(previous.Privileges[0].Attributes, 0u) << "it was not enabled before";
  // The same call again: the token remembers that the privilege is enabled, so the count drops
  // from 1 to 0.
  ASSERT_TRUE(Os().AdjustTokenPrivileges(token, sys::kFalse, &privileges, sizeof previous, &previous, &length));
  EXPECT_EQ(previous.PrivilegeCount, 0u) << "enabling it again changes nothing";
  Os().CloseHandle(token);
}

}  // namespace
}  // namespace moxel::test
