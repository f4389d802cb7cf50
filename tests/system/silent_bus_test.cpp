// A bus that stops answering counts as absent within the checks' own quarter of a second,
// however it is silent: a socket that accepts and never answers, one that authenticates and
// never answers Hello, a real daemon stopped with SIGSTOP. Each check opens a new connection,
// so its handshake has to fall within the same bound as its answer. The silent bus never
// answers, so a call that returns at all returned on the program's own bound; the give-up
// bound only tells that one from the bus library's default, however busy the machine.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "harness/silent_server.h"
#include "harness/temp_dir.h"
#include "harness/wait_until.h"
#include "system/linux/request_courier.h"
#include "tests/system/power_fixture.h"

namespace moxel::test {
namespace {

using namespace std::chrono_literals;
using harness::Silence;
using harness::SilentBus;

// A quarter of a second per check, at most two in a row on one bus; well within this.
constexpr std::chrono::milliseconds kBound = harness::kShortOfTheBusDefault;

struct CheckCase {
  const char* name;
  bool sessionBus;             // which bus is silent; the other is the private bus with logind's stand-in
  std::function<bool()> call;  // true when the caller got what it should
};

bool Refused(sys::BOOL result) { return result == sys::kFalse; }

const CheckCase kChecks[] = {
    {"ShutdownPrivilege", false,
     [] {
       sys::HANDLE token = nullptr;
       const sys::Table& os = sys::Sys();
       const bool opened = os.OpenProcessToken(os.GetCurrentProcess(), sys::kTokenAdjustPrivileges, &token) != 0;
       if (opened) os.CloseHandle(token);
       return !opened;
     }},
    {"UnforcedPowerOffInhibitors", false, [] { return Refused(sys::Sys().ExitWindowsEx(sys::kEwxPowerOff, 0)); }},
    {"ForcedLogOffOwnSession", false,
     [] { return Refused(sys::Sys().ExitWindowsEx(sys::kEwxLogOff | sys::kEwxForce, 0)); }},
    {"LogOffSessionManagers", true, [] { return Refused(sys::Sys().ExitWindowsEx(sys::kEwxLogOff, 0)); }},
    {"MonitorOffDesktopServices", true,
     [] { return sys::Sys().DefWindowProcA(nullptr, sys::kWmSysCommand, sys::kScMonitorPower, 2) == 0; }},
};

class SilentBusCheck : public PowerServicesTest,
                       public ::testing::WithParamInterface<std::tuple<Silence, CheckCase>> {};

TEST_P(SilentBusCheck, CountsAsAbsentWithinTheBound) {
  const auto& [silence, check] = GetParam();
  harness::TempDir directory("moxel-silent-bus");
  SilentBus bus(silence, directory.Path());
  ASSERT_FALSE(bus.Address().empty());
  bus.Stop();
  ScopedEnv address(check.sessionBus ? "DBUS_SESSION_BUS_ADDRESS" : "DBUS_SYSTEM_BUS_ADDRESS", bus.Address().c_str());
  const auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(check.call());
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_LT(took, kBound) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
  EXPECT_EQ(sys::standin::RequestsInFlight(), 0u) << "nothing was sent";
}

INSTANTIATE_TEST_SUITE_P(Checks, SilentBusCheck,
                         ::testing::Combine(::testing::Values(Silence::kSilentSocket, Silence::kAuthenticatesThenSilent,
                                                              Silence::kStoppedDaemon),
                                            ::testing::ValuesIn(kChecks)),
                         [](const auto& info) {
                           return harness::Describe(std::get<0>(info.param)) + std::get<1>(info.param).name;
                         });

// Keeping awake is asked for in the background, so a silent bus costs the window no wait when
// the countdown starts, nor when it stops while the worker is still waiting on that bus; and
// nothing is held afterwards. With the session bus silent no desktop service can be seen, so
// logind's lock on the working system bus keeps the countdown awake meanwhile.
struct KeepAwakeCase {
  const char* name;
  bool sessionBus;  // which bus is silent
};

void PrintTo(const KeepAwakeCase& row, std::ostream* out) { *out << row.name; }

class SilentBusKeepAwake : public PowerServicesTest,
                           public ::testing::WithParamInterface<std::tuple<Silence, KeepAwakeCase>> {
 protected:
  std::size_t Connections() {
    const std::vector<std::string> names = Services().Session().Names();
    return static_cast<std::size_t>(
        std::count_if(names.begin(), names.end(), [](const std::string& name) { return name.rfind(':', 0) == 0; }));
  }
};

TEST_P(SilentBusKeepAwake, CostsNoWaitAndLeavesNothingHeld) {
  constexpr sys::DWORD kHold = sys::kEsContinuous | sys::kEsSystemRequired;
  const auto& [silence, row] = GetParam();
  const std::size_t idle = Connections();
  harness::TempDir directory("moxel-silent-bus");
  SilentBus bus(silence, directory.Path());
  ASSERT_FALSE(bus.Address().empty());
  bus.Stop();
  {
    ScopedEnv address(row.sessionBus ? "DBUS_SESSION_BUS_ADDRESS" : "DBUS_SYSTEM_BUS_ADDRESS", bus.Address().c_str());
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(sys::Sys().SetThreadExecutionState(kHold), sys::kEsContinuous) << "carried";
    auto took = std::chrono::steady_clock::now() - started;
    EXPECT_LT(took, kBound) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms to start";
    if (row.sessionBus) {
      EXPECT_TRUE(harness::WaitUntil([&] { return Logind().Inhibitors().size() == 1; }, std::chrono::seconds(40)))
          << "logind's lock where no desktop service can be seen";
    }

    started = std::chrono::steady_clock::now();
    EXPECT_EQ(sys::Sys().SetThreadExecutionState(sys::kEsContinuous), kHold);
    took = std::chrono::steady_clock::now() - started;
    EXPECT_LT(took, kBound) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms to stop";
  }
  EXPECT_TRUE(harness::WaitUntil([&] { return Logind().Inhibitors().empty(); }, harness::kGiveUpAfter));
  EXPECT_TRUE(harness::WaitUntil([&] { return Connections() == idle; }, harness::kGiveUpAfter))
      << "no connection of ours left on the working session bus";
}

INSTANTIATE_TEST_SUITE_P(
    KeepAwake, SilentBusKeepAwake,
    ::testing::Combine(::testing::Values(Silence::kSilentSocket, Silence::kAuthenticatesThenSilent,
                                         Silence::kStoppedDaemon),
                       ::testing::Values(KeepAwakeCase{"SystemBus", false}, KeepAwakeCase{"SessionBus", true})),
    [](const auto& info) { return harness::Describe(std::get<0>(info.param)) + std::get<1>(info.param).name; });

}  // namespace
}  // namespace moxel::test
