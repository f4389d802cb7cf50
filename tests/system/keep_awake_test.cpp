// Keeping the computer awake: SetThreadExecutionState's stand-in holds back automatic suspend
// with the session's own service, each desktop's with its own name, path, interface and
// arguments, on a connection kept open while held, and gives it back with what the service
// returned; without one, logind's idle lock. The hold is asked for in the background, so the
// tests wait for it at the service; the release has given it back when it returns. None of it
// blocks a power request.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/system/inhibiting_service.h"
#include "tests/system/power_fixture.h"

namespace moxel::test {
namespace {

using namespace std::chrono_literals;

constexpr sys::DWORD kHold = sys::kEsContinuous | sys::kEsSystemRequired;
constexpr sys::DWORD kLetGo = sys::kEsContinuous;
constexpr const char* kReason = "A countdown to a shutdown is running";
const std::string kLogindIdle = std::string("idle Moxel ") + kReason + " block";

// Asked for in the background: a service's two-second answer, a round of asking again after
// the five-second bound and the five seconds between rounds all fit well within this.
constexpr std::chrono::seconds kHeldWithin{40};

sys::DWORD KeepAwake(sys::DWORD flags) { return sys::Sys().SetThreadExecutionState(flags); }

sys::BOOL UnforcedPowerOff() { return sys::Sys().ExitWindowsEx(sys::kEwxPowerOff, 0); }

class KeepAwakeTest : public PowerServicesTest {
 protected:
  void TearDown() override { KeepAwake(kLetGo); }

  bool LogindAskedToInhibit() {
    const std::vector<std::string> calls = Logind().Calls(kLogin, kLoginPath);
    return std::any_of(calls.begin(), calls.end(),
                       [](const std::string& call) { return call.rfind("Inhibit(", 0) == 0; });
  }

  // The connections on the private session bus, this program's and the stand-ins'.
  std::size_t Connections() {
    const std::vector<std::string> names = Services().Session().Names();
    return static_cast<std::size_t>(
        std::count_if(names.begin(), names.end(), [](const std::string& name) { return name.rfind(':', 0) == 0; }));
  }
};

// A desktop's service, the call that reaches it and the release.
struct ManagerRow {
  const char* name;
  const InhibitShape* shape;
  bool sandboxed;           // the portal is asked only inside a sandbox
  const char* releasePath;  // where the release arrives
  const char* inhibited;    // the Inhibit call as it arrives
  const char* released;     // the release as it arrives
};

void PrintTo(const ManagerRow& row, std::ostream* out) { *out << row.name; }

class PowerManager : public KeepAwakeTest, public ::testing::WithParamInterface<ManagerRow> {
 protected:
  std::vector<std::string> Calls(const char* path) {
    return Services().Session().Calls(GetParam().shape->service, path);
  }
};

// Taken once at the start with the desktop's arguments, on a connection that stays while it is
// held, and never logind's lock beside it; given back once, with the cookie or request the
// service answered, and gone at the service when the release returns, so before any request
// that follows it; and an unforced power-off then goes ahead.
TEST_P(PowerManager, HoldsWhileAskedAndGivesBackWhatItWasGiven) {
  const ManagerRow& row = GetParam();
  ScopedEnv snap("SNAP", row.sandboxed ? "/snap/moxel/1" : nullptr);
  InhibitingService manager(*row.shape);
  ASSERT_TRUE(manager.Ready());
  const std::size_t idle = Connections();
  KeepAwake(kLetGo);

  EXPECT_EQ(KeepAwake(kHold), kLetGo) << "the previous state";
  ASSERT_TRUE(harness::WaitUntil([&] { return manager.Holds() == 1; }, kHeldWithin));
  EXPECT_EQ(Calls(row.shape->path), std::vector<std::string>{row.inhibited});
  EXPECT_TRUE(harness::WaitUntil([&] { return Connections() == idle + 1; }, harness::kGiveUpAfter))
      << "only the connection that holds stays open";
  EXPECT_EQ(KeepAwake(kHold), kHold);
  EXPECT_FALSE(LogindAskedToInhibit()) << "a desktop service leaves logind's lock untaken";
  EXPECT_TRUE(Logind().Inhibitors().empty());

  EXPECT_EQ(KeepAwake(kLetGo), kHold);
  EXPECT_EQ(manager.Holds(), 0) << "given back when the release returns";
  const std::vector<std::string> released = Calls(row.releasePath);
  EXPECT_EQ(std::count(released.begin(), released.end(), std::string(row.released)), 1);
  EXPECT_TRUE(harness::WaitUntil([&] { return Connections() == idle; }, harness::kGiveUpAfter))
      << "its connection closed";
  KeepAwake(kLetGo);
  EXPECT_EQ(Calls(row.releasePath), released) << "given back once";
  EXPECT_EQ(manager.Given(), 1) << "held once";

  EXPECT_TRUE(UnforcedPowerOff());
  EXPECT_EQ(ArrivedRequests(), std::vector<std::string>{"PowerOff(true)"});
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, PowerManager,
    ::testing::Values(
        // gnome-session's Inhibit(app_id, toplevel_xid, reason, flags): flags 4, suspend.
        ManagerRow{"GnomeMateCinnamon", &kGnomeSession, false, "/org/gnome/SessionManager",
                   "Inhibit(\"" MOXEL_APP_ID "\", 0, \"A countdown to a shutdown is running\", 4)", "Uninhibit(4242)"},
        ManagerRow{"PlasmaXfce", &kPowerManagement, false, "/org/freedesktop/PowerManagement/Inhibit",
                   "Inhibit(\"Moxel\", \"A countdown to a shutdown is running\")", "UnInhibit(17)"},
        ManagerRow{"PortalInASnap", &kPortal, true, kPortalRequest, "Inhibit(\"\", 4, ?)", "Close()"}),
    [](const auto& info) { return info.param.name; });

// sway, LXQt and other sessions without a desktop service: logind's idle lock, listed while
// held and gone after; never "sleep" or "shutdown", so the user's and Moxel's own unforced
// requests still go ahead, even while it is held.
TEST_F(KeepAwakeTest, WithoutDesktopServiceLogindsIdleLockIsHeldAndBlocksNoRequest) {
  KeepAwake(kHold);
  ASSERT_TRUE(
      harness::WaitUntil([&] { return Logind().Inhibitors() == std::vector<std::string>{kLogindIdle}; }, kHeldWithin));
  KeepAwake(kHold);
  EXPECT_EQ(Logind().Inhibitors(), std::vector<std::string>{kLogindIdle}) << "held once";

  EXPECT_TRUE(UnforcedPowerOff());
  EXPECT_EQ(ArrivedRequests(), std::vector<std::string>{"PowerOff(true)"});

  KeepAwake(kLetGo);
  EXPECT_TRUE(harness::WaitUntil([&] { return Logind().Inhibitors().empty(); }, harness::kGiveUpAfter));
}

// Outside a sandbox the portal's name on the bus is not enough: its backend may hold nothing,
// so the session counts as one without a desktop service.
TEST_F(KeepAwakeTest, PortalOutsideASandboxIsNotAsked) {
  ScopedEnv snap("SNAP", nullptr);
  InhibitingService portal(kPortal);
  ASSERT_TRUE(portal.Ready());
  KeepAwake(kHold);
  EXPECT_TRUE(
      harness::WaitUntil([&] { return Logind().Inhibitors() == std::vector<std::string>{kLogindIdle}; }, kHeldWithin));
  EXPECT_TRUE(portal.Calls().empty());
  KeepAwake(kLetGo);
}

// A power manager that is busy when the countdown starts (xfce4-power-manager has been seen
// taking seconds) still gives the hold, and logind's lock is not taken in its place.
TEST_F(KeepAwakeTest, ServiceAnsweringAfterTwoSecondsStillHolds) {
  InhibitingService manager(kPowerManagement, "import time\ntime.sleep(2)\n");
  ASSERT_TRUE(manager.Ready());
  KeepAwake(kHold);
  EXPECT_TRUE(harness::WaitUntil([&] { return manager.Holds() == 1; }, kHeldWithin));
  EXPECT_FALSE(LogindAskedToInhibit());
  KeepAwake(kLetGo);
  EXPECT_EQ(manager.Holds(), 0);
}

// One that answers only after the bound is waited for, not replaced by logind's lock: its late
// hold goes with the connection it was asked on, and the next round's hold is the one kept.
TEST_F(KeepAwakeTest, ServiceTooSlowAtFirstIsAskedAgain) {
  InhibitingService manager(kGnomeSession,
                            "import time\n"
                            "if not self.__dict__.get('moxel_was_slow'):\n"
                            "    self.moxel_was_slow = True\n"
                            "    time.sleep(8)\n");
  ASSERT_TRUE(manager.Ready());
  KeepAwake(kHold);
  EXPECT_TRUE(harness::WaitUntil([&] { return manager.Given() == 2 && manager.Holds() == 1; }, kHeldWithin))
      << manager.Given() << " given, " << manager.Holds() << " held";
  EXPECT_FALSE(LogindAskedToInhibit());
  KeepAwake(kLetGo);
  EXPECT_EQ(manager.Holds(), 0);
}

// A desktop service that appears on the bus after the countdown started (a session still
// starting up) is used once it is there, and logind's lock, taken meanwhile, is given back.
TEST_F(KeepAwakeTest, ServiceAppearingLaterReplacesLogindsLock) {
  KeepAwake(kHold);
  ASSERT_TRUE(
      harness::WaitUntil([&] { return Logind().Inhibitors() == std::vector<std::string>{kLogindIdle}; }, kHeldWithin));
  InhibitingService manager(kGnomeSession);
  ASSERT_TRUE(manager.Ready());
  EXPECT_TRUE(harness::WaitUntil([&] { return manager.Holds() == 1; }, kHeldWithin));
  EXPECT_TRUE(harness::WaitUntil([&] { return Logind().Inhibitors().empty(); }, harness::kGiveUpAfter));
  KeepAwake(kLetGo);
  EXPECT_EQ(manager.Holds(), 0);
}

// The release is due while the service has not answered yet: the connection it was asked on
// goes at once, so the hold that the service makes afterwards is dropped as it is made, and
// nothing outlives the countdown. logind is not asked meanwhile either.
TEST_F(KeepAwakeTest, HoldArrivingAfterTheReleaseIsGivenBackAtOnce) {
  InhibitingService manager(kPowerManagement);
  ASSERT_TRUE(manager.Ready());
  {
    harness::HeldMethod hung(Services().Session(), kPowerManagement.service, kPowerManagement.path,
                             kPowerManagement.interface, "Inhibit", kPowerManagement.inSignature, "u",
                             InhibitCode(kPowerManagement, ""));
    KeepAwake(kHold);
    ASSERT_TRUE(harness::WaitUntil([&] { return hung.Arrived(); }, kHeldWithin));
    EXPECT_EQ(KeepAwake(kLetGo), kHold);
  }
  EXPECT_TRUE(harness::WaitUntil([&] { return manager.Given() == 1 && manager.Holds() == 0; }, harness::kGiveUpAfter))
      << manager.Given() << " given, " << manager.Holds() << " held";
  EXPECT_FALSE(LogindAskedToInhibit());
  EXPECT_TRUE(Logind().Inhibitors().empty());
}

// The previous state once the call is carried, as Windows answers; 0 where nobody could be
// asked, and the state stays as it was.
TEST_F(KeepAwakeTest, AnswersThePreviousStateAndZeroWithoutAnyBus) {
  {
    ScopedEnv system("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/moxel-system");
    ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/moxel-session");
    EXPECT_EQ(KeepAwake(kHold), 0u);
    EXPECT_EQ(KeepAwake(kLetGo), kLetGo) << "the failed call changed nothing";
  }
  EXPECT_EQ(KeepAwake(kHold), kLetGo);
  EXPECT_EQ(KeepAwake(kHold), kHold);
  EXPECT_EQ(KeepAwake(kLetGo), kHold);
  EXPECT_EQ(KeepAwake(kLetGo), kLetGo);
}

}  // namespace
}  // namespace moxel::test
