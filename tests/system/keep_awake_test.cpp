// Keeping the computer awake: SetThreadExecutionState's stand-in holds an inhibitor of automatic
// suspend with the session's power manager, each desktop's with its own name, path, interface
// and arguments, on a connection kept open while held, and gives it back with what the
// service returned; without one, logind's idle inhibitor. None blocks a power request.
#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/system/power_fixture.h"

namespace moxel::test {
namespace {

using namespace std::chrono_literals;

constexpr sys::DWORD kHold = sys::kEsContinuous | sys::kEsSystemRequired;
constexpr sys::DWORD kLetGo = sys::kEsContinuous;
constexpr const char* kReason = "A countdown to a shutdown is running";

void KeepAwake(sys::DWORD flags) { sys::Sys().SetThreadExecutionState(flags); }

sys::BOOL UnforcedPowerOff() { return sys::Sys().ExitWindowsEx(sys::kEwxPowerOff, 0); }

// A desktop's power manager as it publishes its inhibitor, and what reaches it.
struct ManagerRow {
  const char* name;
  const char* service;
  const char* path;
  const char* interface;
  const char* inSignature;
  const char* outSignature;
  const char* answer;       // the mock's code for Inhibit
  const char* releasePath;  // where the release arrives
  const char* inhibited;    // the Inhibit call as it arrives
  const char* released;     // the release as it arrives
};

void PrintTo(const ManagerRow& row, std::ostream* out) { *out << row.name; }

// The portal's request object is made by its Inhibit, as the portal does it.
constexpr const char* kPortalRequest = "/org/freedesktop/portal/desktop/request/1_7/moxel";

class PowerManager : public PowerServicesTest, public ::testing::WithParamInterface<ManagerRow> {
 protected:
  void SetUp() override {
    PowerServicesTest::SetUp();
    const ManagerRow& row = GetParam();
    manager_ = std::make_unique<SessionServiceMock>(row.service, row.path, row.interface);
    ASSERT_TRUE(manager_->Ready());
    Services().Session().AddMethod(row.service, row.path, row.interface, "Inhibit", row.inSignature, row.outSignature,
                                   row.answer);
    if (std::string(row.releasePath) == row.path) {
      const std::string release = std::string(row.released).substr(0, std::string(row.released).find('('));
      Services().Session().AddMethod(row.service, row.path, row.interface, release, "u", "", "");
    }
  }

  void TearDown() override {
    KeepAwake(kLetGo);
    manager_.reset();
  }

  std::vector<std::string> Calls(const char* path) { return Services().Session().Calls(GetParam().service, path); }

  std::size_t Connections() {
    const std::vector<std::string> names = Services().Session().Names();
    return static_cast<std::size_t>(
        std::count_if(names.begin(), names.end(), [](const std::string& name) { return name.rfind(':', 0) == 0; }));
  }

  bool LogindAskedToInhibit() {
    const std::vector<std::string> calls = Logind().Calls(kLogin, kLoginPath);
    return std::any_of(calls.begin(), calls.end(),
                       [](const std::string& call) { return call.rfind("Inhibit(", 0) == 0; });
  }

  std::unique_ptr<SessionServiceMock> manager_;
};

// Taken once at the start with the desktop's arguments, on a connection that stays while it is
// held; given back once, with the cookie or request the service answered, before the call
// returns, so before any request that follows it; and an unforced power-off then goes ahead.
TEST_P(PowerManager, HoldsWhileAskedAndGivesBackWhatItWasGiven) {
  const ManagerRow& row = GetParam();
  const std::size_t idle = Connections();
  KeepAwake(kLetGo);
  EXPECT_TRUE(Calls(row.path).empty()) << "nothing asked while idle";

  KeepAwake(kHold);
  EXPECT_EQ(Calls(row.path), std::vector<std::string>{row.inhibited});
  // The connection that only asked for the bus's names goes; the one that holds stays.
  EXPECT_TRUE(harness::WaitUntil([&] { return Connections() == idle + 1; }, 10s))
      << "the connection that holds the inhibitor stays open";
  KeepAwake(kHold);
  EXPECT_EQ(Calls(row.path).size(), 1u) << "held once";
  EXPECT_FALSE(LogindAskedToInhibit());

  KeepAwake(kLetGo);
  const std::vector<std::string> released = Calls(row.releasePath);
  EXPECT_EQ(std::count(released.begin(), released.end(), std::string(row.released)), 1);
  EXPECT_TRUE(harness::WaitUntil([&] { return Connections() == idle; }, 10s)) << "its connection closed";
  KeepAwake(kLetGo);
  EXPECT_EQ(Calls(row.releasePath), released) << "given back once";

  EXPECT_TRUE(UnforcedPowerOff());
  EXPECT_EQ(ArrivedRequests(), std::vector<std::string>{"PowerOff(true)"});
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, PowerManager,
    ::testing::Values(
        // gnome-session's Inhibit(app_id, toplevel_xid, reason, flags): flags 4, suspend.
        ManagerRow{"GnomeMateCinnamon", "org.gnome.SessionManager", "/org/gnome/SessionManager",
                   "org.gnome.SessionManager", "susu", "u", "ret = dbus.UInt32(4242)", "/org/gnome/SessionManager",
                   "Inhibit(\"" MOXEL_APP_ID "\", 0, \"A countdown to a shutdown is running\", 4)", "Uninhibit(4242)"},
        ManagerRow{"PlasmaXfceLxqt", "org.freedesktop.PowerManagement", "/org/freedesktop/PowerManagement/Inhibit",
                   "org.freedesktop.PowerManagement.Inhibit", "ss", "u", "ret = dbus.UInt32(17)",
                   "/org/freedesktop/PowerManagement/Inhibit",
                   "Inhibit(\"Moxel\", \"A countdown to a shutdown is running\")", "UnInhibit(17)"},
        // The options are a dictionary, which the call log does not spell: the mock refuses a
        // call without the reason in them.
        ManagerRow{"Portal", "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                   "org.freedesktop.portal.Inhibit", "sua{sv}", "o",
                   "assert args[2]['reason'] == 'A countdown to a shutdown is running'\n"
                   "self.AddObject('/org/freedesktop/portal/desktop/request/1_7/moxel', "
                   "'org.freedesktop.portal.Request', {}, [('Close', '', '', '')])\n"
                   "ret = dbus.ObjectPath('/org/freedesktop/portal/desktop/request/1_7/moxel')",
                   kPortalRequest, "Inhibit(\"\", 4, ?)", "Close()"}),
    [](const auto& info) { return info.param.name; });

class WithoutPowerManager : public PowerServicesTest {
 protected:
  void TearDown() override { KeepAwake(kLetGo); }
};

// sway and other bare sessions: logind's idle inhibitor, listed while held and gone after;
// never "sleep" or "shutdown", so the user's and Moxel's own unforced requests still go ahead,
// even while it is held.
TEST_F(WithoutPowerManager, LogindsIdleInhibitorIsHeldAndBlocksNoRequest) {
  const std::string mine = std::string("idle Moxel ") + kReason + " block";
  KeepAwake(kHold);
  EXPECT_EQ(Logind().Inhibitors(), std::vector<std::string>{mine});
  KeepAwake(kHold);
  EXPECT_EQ(Logind().Inhibitors(), std::vector<std::string>{mine}) << "held once";

  EXPECT_TRUE(UnforcedPowerOff());
  EXPECT_EQ(ArrivedRequests(), std::vector<std::string>{"PowerOff(true)"});

  KeepAwake(kLetGo);
  EXPECT_TRUE(harness::WaitUntil([&] { return Logind().Inhibitors().empty(); }, 10s));
}

// A power manager that refuses, or does not answer in time, is passed over for the next row; a
// late answer to the connection it was asked on finds that connection gone.
TEST_F(WithoutPowerManager, ManagerThatDoesNotAnswerIsPassedOver) {
  const char* service = "org.gnome.SessionManager";
  SessionServiceMock manager(service, "/org/gnome/SessionManager", service);
  ASSERT_TRUE(manager.Ready());
  {
    HeldMethod hung(Services().Session(), service, "/org/gnome/SessionManager", service, "Inhibit", "susu", "u",
                    "ret = dbus.UInt32(1)");
    KeepAwake(kHold);
    EXPECT_TRUE(harness::WaitUntil([&] { return hung.Arrived(); }, 10s));
    EXPECT_EQ(Logind().Inhibitors().size(), 1u);
  }
  KeepAwake(kLetGo);
  EXPECT_TRUE(harness::WaitUntil([&] { return Logind().Inhibitors().empty(); }, 10s));
}

}  // namespace
}  // namespace moxel::test
