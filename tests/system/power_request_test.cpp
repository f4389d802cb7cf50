// Power-off, restart, suspend and hibernate against logind's mock: the method and its
// arguments, the blocking inhibitors that stop an unforced request, and refusals.
#include <ostream>
#include <string>
#include <vector>

#include "harness/held_method.h"
#include "system/linux/request_courier.h"
#include "tests/system/power_fixture.h"

namespace moxel::test {
namespace {

enum class Call { kExitWindows, kPowerState };

struct Request {
  Call call;
  unsigned first;  // ExitWindowsEx flags, or SetSystemPowerState's suspend flag
  bool force;

  sys::BOOL Make() const {
    if (call == Call::kExitWindows) {
      return sys::Sys().ExitWindowsEx(first | (force ? sys::kEwxForce : 0), 0);
    }
    return sys::Sys().SetSystemPowerState(static_cast<sys::BOOL>(first), force ? 1 : 0);
  }
};

constexpr Request PowerOff(bool force) { return {Call::kExitWindows, sys::kEwxPowerOff, force}; }
constexpr Request Reboot(bool force) { return {Call::kExitWindows, sys::kEwxReboot, force}; }
constexpr Request Suspend(bool force) { return {Call::kPowerState, 1, force}; }
constexpr Request Hibernate(bool force) { return {Call::kPowerState, 0, force}; }

struct MethodRow {
  const char* name;
  Request request;
  const char* reaches;
};

void PrintTo(const MethodRow& row, std::ostream* out) { *out << row.name; }

class RequestReachesLogind : public PowerServicesTest, public ::testing::WithParamInterface<MethodRow> {};

// Every request asks logind to be interactive, so polkit may ask for a password.
TEST_P(RequestReachesLogind, WithItsMethodAndInteractiveFlag) {
  EXPECT_TRUE(GetParam().request.Make());
  EXPECT_EQ(ArrivedRequests(), std::vector<std::string>{GetParam().reaches});
}

INSTANTIATE_TEST_SUITE_P(Methods, RequestReachesLogind,
                         ::testing::Values(MethodRow{"PowerOff", PowerOff(false), "PowerOff(true)"},
                                           MethodRow{"PowerOffForced", PowerOff(true), "PowerOff(true)"},
                                           MethodRow{"Reboot", Reboot(false), "Reboot(true)"},
                                           MethodRow{"RebootForced", Reboot(true), "Reboot(true)"},
                                           MethodRow{"Suspend", Suspend(false), "Suspend(true)"},
                                           MethodRow{"SuspendForced", Suspend(true), "Suspend(true)"},
                                           MethodRow{"Hibernate", Hibernate(false), "Hibernate(true)"},
                                           MethodRow{"HibernateForced", Hibernate(true), "Hibernate(true)"}),
                         [](const auto& info) { return info.param.name; });

struct InhibitorRow {
  const char* name;
  const char* what;  // the inhibitor's colon-separated locks
  const char* mode;
  Request request;
  bool made;
};

void PrintTo(const InhibitorRow& row, std::ostream* out) { *out << row.name; }

class HeldInhibitorTest : public PowerServicesTest, public ::testing::WithParamInterface<InhibitorRow> {};

TEST_P(HeldInhibitorTest, StopsOnlyUnforcedRequestsOnItsLock) {
  const InhibitorRow& row = GetParam();
  HeldInhibitor held = Logind().Inhibit(row.what, row.mode);
  ASSERT_EQ(Logind().InhibitorCount(), 1u);
  Logind().ClearCalls(kLogin, kLoginPath);
  EXPECT_EQ(row.request.Make(), row.made ? sys::kTrue : sys::kFalse);
  // A request that was not sent cannot arrive later.
  const std::vector<std::string> arrived = row.made ? ArrivedRequests() : Requests();
  EXPECT_EQ(arrived.size(), row.made ? 1u : 0u) << ::testing::PrintToString(arrived);
}

INSTANTIATE_TEST_SUITE_P(
    Inhibitors, HeldInhibitorTest,
    ::testing::Values(InhibitorRow{"ShutdownBlocksPowerOff", "shutdown", "block", PowerOff(false), false},
                      InhibitorRow{"ForceOverridesShutdownBlock", "shutdown", "block", PowerOff(true), true},
                      InhibitorRow{"ShutdownInAListBlocksReboot", "sleep:shutdown:idle", "block", Reboot(false), false},
                      InhibitorRow{"ForceOverridesRebootBlock", "shutdown", "block", Reboot(true), true},
                      InhibitorRow{"BlockWeakBlocksPowerOff", "shutdown", "block-weak", PowerOff(false), false},
                      InhibitorRow{"BlockWeakBlocksSuspend", "sleep", "block-weak", Suspend(false), false},
                      InhibitorRow{"ForceOverridesBlockWeak", "shutdown", "block-weak", Reboot(true), true},
                      InhibitorRow{"DelayDoesNotBlock", "shutdown", "delay", PowerOff(false), true},
                      InhibitorRow{"SleepDoesNotBlockPowerOff", "sleep", "block", PowerOff(false), true},
                      InhibitorRow{"SimilarNameDoesNotBlock", "shutdowns:idle", "block", PowerOff(false), true},
                      InhibitorRow{"SleepBlocksSuspend", "sleep", "block", Suspend(false), false},
                      InhibitorRow{"SleepBlocksHibernate", "idle:sleep", "block", Hibernate(false), false},
                      InhibitorRow{"ForceOverridesSleepBlock", "sleep", "block", Hibernate(true), true},
                      InhibitorRow{"ShutdownDoesNotBlockSuspend", "shutdown", "block", Suspend(false), true}),
    [](const auto& info) { return info.param.name; });

class PowerRequest : public PowerServicesTest {};

// As ExitWindowsEx starts a shutdown and returns, a request counts as made once it is sent;
// a refusal (polkit said no) arrives later and is not reported. logind holds its refusal
// until the request has returned, so it does arrive later.
TEST_F(PowerRequest, ARefusalArrivingLaterIsNotReported) {
  const HeldMethod refusal(Logind(), kLogin, kLoginPath, kLoginManager, "PowerOff", "b", "",
                           "raise dbus.exceptions.DBusException('not allowed', "
                           "name='org.freedesktop.DBus.Error.AccessDenied')");
  EXPECT_TRUE(PowerOff(true).Make());
  ASSERT_TRUE(harness::WaitUntil([&] { return refusal.Arrived(); }, harness::kGiveUpAfter));
  refusal.Release();
  EXPECT_TRUE(harness::WaitUntil([] { return sys::standin::RequestsInFlight() == 0; }, harness::kGiveUpAfter))
      << "the refusal is collected, not left pending";
  EXPECT_EQ(Requests(), std::vector<std::string>{"PowerOff(true)"});
}

// An unforced request cannot tell that nothing blocks it when the inhibitors cannot be read.
TEST_F(PowerRequest, UnreadableInhibitorsStopUnforcedRequests) {
  OverrideLogind("ListInhibitors", "", "a(ssssuu)",
                 "raise dbus.exceptions.DBusException('broken', name='org.example.Broken')");
  EXPECT_FALSE(Suspend(false).Make());
  EXPECT_TRUE(Suspend(true).Make());
  EXPECT_EQ(ArrivedRequests(), std::vector<std::string>{"Suspend(true)"});
}

TEST_F(PowerRequest, PowerOffTogetherWithRebootIsRefused) {
  EXPECT_FALSE(sys::Sys().ExitWindowsEx(sys::kEwxPowerOff | sys::kEwxReboot | sys::kEwxForce, 0));
  EXPECT_TRUE(Requests().empty());
}

// With the bus gone nothing can be requested, and the token step fails first.
TEST_F(PowerRequest, WithoutABusNothingIsRequested) {
  {
    ScopedEnv noBus("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + Services().Directory() + "/no-such-socket").c_str());
    sys::HANDLE token = reinterpret_cast<sys::HANDLE>(1);
    EXPECT_FALSE(Os().OpenProcessToken(Os().GetCurrentProcess(), 0x28, &token));
    EXPECT_EQ(token, nullptr);
    EXPECT_NE(Os().GetLastError(), 0u);
    EXPECT_FALSE(PowerOff(true).Make());
    EXPECT_FALSE(Reboot(true).Make());
    EXPECT_FALSE(Suspend(true).Make());
    EXPECT_FALSE(sys::Sys().ExitWindowsEx(sys::kEwxLogOff | sys::kEwxForce, 0));
  }
  EXPECT_TRUE(Logind().Calls(kLogin, kLoginPath).empty())
      << ::testing::PrintToString(Logind().Calls(kLogin, kLoginPath));
}

// The stand-ins never fall back to the machine's own bus when no address is given. Only the
// token is tried here: even a broken guard would then reach no power method.
TEST_F(PowerRequest, NoAddressMeansNoBus) {
  ScopedEnv unset("DBUS_SYSTEM_BUS_ADDRESS", nullptr);
  sys::HANDLE token = nullptr;
  EXPECT_FALSE(Os().OpenProcessToken(Os().GetCurrentProcess(), 0x28, &token));
}

}  // namespace
}  // namespace moxel::test
