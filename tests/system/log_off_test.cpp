// Log-off: through the desktop's session manager on the session bus when there is one, each
// desktop's with its own name, path, interface and arguments; without one, a forced log-off
// ends this process's own logind session (or, where logind cannot map the process to one, the
// session logind names for "auto") and an unforced one is not made.
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "harness/dbus_daemon.h"
#include "tests/system/power_fixture.h"

namespace moxel::test {
namespace {

using namespace std::chrono_literals;

sys::BOOL LogOff(bool force) { return sys::Sys().ExitWindowsEx(sys::kEwxLogOff | (force ? sys::kEwxForce : 0), 0); }

// A session manager as the desktop publishes it, and what reaches it.
struct ManagerRow {
  const char* name;
  const char* service;
  const char* path;
  const char* interface;
  const char* method;
  const char* signature;
  const char* unforced;
  const char* forced;
};

void PrintTo(const ManagerRow& row, std::ostream* out) { *out << row.name; }

class SessionManager : public PowerServicesTest, public ::testing::WithParamInterface<ManagerRow> {
 protected:
  void SetUp() override {
    PowerServicesTest::SetUp();
    const ManagerRow& row = GetParam();
    manager_ = std::make_unique<SessionServiceMock>(row.service, row.path, row.interface);
    ASSERT_TRUE(manager_->Ready());
    Services().Session().AddMethod(row.service, row.path, row.interface, row.method, row.signature, "", "");
  }

  // The next desktop's test must not find this one's manager still on the bus.
  void TearDown() override { manager_.reset(); }

  std::vector<std::string> ArrivedCalls() {
    std::vector<std::string> seen;
    harness::WaitUntil(
        [&] { return !(seen = Services().Session().Calls(GetParam().service, GetParam().path)).empty(); },
        harness::kGiveUpAfter);
    return seen;
  }

  std::unique_ptr<SessionServiceMock> manager_;
};

// Unforced: the manager's own log-off without its confirmation dialog, programs may still
// save and object. Forced: the variant that does not wait for them, where there is one.
TEST_P(SessionManager, IsAskedToLogOut) {
  const ManagerRow& row = GetParam();
  EXPECT_TRUE(LogOff(false));
  EXPECT_EQ(ArrivedCalls(), std::vector<std::string>{row.unforced});
  Services().Session().ClearCalls(row.service, row.path);
  EXPECT_TRUE(LogOff(true));
  EXPECT_EQ(ArrivedCalls(), std::vector<std::string>{row.forced});
  EXPECT_TRUE(Requests().empty()) << "logind is not involved";
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, SessionManager,
    ::testing::Values(ManagerRow{"GnomeMateCinnamon", "org.gnome.SessionManager", "/org/gnome/SessionManager",
                                 "org.gnome.SessionManager", "Logout", "u", "Logout(1)", "Logout(2)"},
                      ManagerRow{"OlderMate", "org.mate.SessionManager", "/org/mate/SessionManager",
                                 "org.mate.SessionManager", "Logout", "u", "Logout(1)", "Logout(2)"},
                      ManagerRow{"Plasma6", "org.kde.Shutdown", "/Shutdown", "org.kde.Shutdown", "logout", "",
                                 "logout()", "logout()"},
                      ManagerRow{"Plasma5", "org.kde.ksmserver", "/KSMServer", "org.kde.KSMServerInterface", "logout",
                                 "iii", "logout(0, 0, 0)", "logout(0, 0, 0)"},
                      ManagerRow{"Xfce", "org.xfce.SessionManager", "/org/xfce/SessionManager",
                                 "org.xfce.Session.Manager", "Logout", "bb", "Logout(false, true)",
                                 "Logout(false, true)"},
                      ManagerRow{"Lxqt", "org.lxqt.session", "/LXQtSession", "org.lxqt.session", "logout", "",
                                 "logout()", "logout()"}),
    [](const auto& info) { return info.param.name; });

class WithoutSessionManager : public PowerServicesTest {
 protected:
  void SetUp() override {
    PowerServicesTest::SetUp();
    ASSERT_TRUE(Services().Session().NameHasOwner("org.freedesktop.DBus"));
    ASSERT_FALSE(Services().Session().NameHasOwner("org.gnome.SessionManager"));
  }

  void SessionOfThisProcess(const std::string& path) {
    OverrideLogind("GetSessionByPID", "u", "o", "ret = '" + path + "'");
  }

  bool AskedForOwnSession() {
    const std::vector<std::string> asked = Logind().Calls(kLogin, kLoginPath);
    return std::find(asked.begin(), asked.end(), "GetSessionByPID(" + std::to_string(::getpid()) + ")") != asked.end();
  }
};

// The session is logind's answer for this process, not the one the environment names: that
// one can be stale, or another session's.
TEST_F(WithoutSessionManager, ForcedEndsTheSessionOfThisProcess) {
  ScopedEnv named("XDG_SESSION_ID", "c7");
  SessionOfThisProcess("/org/freedesktop/login1/session/c8");
  EXPECT_TRUE(LogOff(true));
  EXPECT_EQ(ArrivedRequests(), std::vector<std::string>{"TerminateSession(\"c8\")"});
  EXPECT_TRUE(AskedForOwnSession());
}

// Object paths escape what they cannot hold: session "2" is ".../session/_32".
TEST_F(WithoutSessionManager, ForcedDecodesTheSessionPath) {
  SessionOfThisProcess("/org/freedesktop/login1/session/_32");
  EXPECT_TRUE(LogOff(true));
  EXPECT_EQ(ArrivedRequests(), std::vector<std::string>{"TerminateSession(\"2\")"});
}

// Ending the session would lose unsaved work nobody was warned about.
TEST_F(WithoutSessionManager, UnforcedIsNotMade) {
  SessionOfThisProcess("/org/freedesktop/login1/session/c8");
  EXPECT_FALSE(LogOff(false));
  EXPECT_TRUE(Requests().empty());
}

// A program the desktop started in a scope of the user's service manager belongs to no
// session by its process id; logind then names the caller's session, or else the user's
// graphical one, for "auto". A logind without GetSessionByPID is asked the same way. Any other
// failure of the question (a logind that does not answer, or refuses) makes no request.
struct UnmappedRow {
  const char* name;
  const char* byProcess;  // GetSessionByPID's answer, as Python code
  bool askedForAuto;
  std::vector<std::string> requests;
};

void PrintTo(const UnmappedRow& row, std::ostream* out) { *out << row.name; }

class SessionByProcessUnknown : public WithoutSessionManager, public ::testing::WithParamInterface<UnmappedRow> {};

TEST_P(SessionByProcessUnknown, ForcedEndsTheSessionLogindResolvesForAuto) {
  const UnmappedRow& row = GetParam();
  OverrideLogind("GetSessionByPID", "u", "o", row.byProcess);
  OverrideLogind("GetSession", "s", "o",
                 "ret = '/org/freedesktop/login1/session/_33' if args[0] == 'auto' else '/org/freedesktop/login1/x'");
  EXPECT_EQ(LogOff(true), row.requests.empty() ? sys::kFalse : sys::kTrue);
  const std::vector<std::string> asked = Logind().Calls(kLogin, kLoginPath);
  EXPECT_EQ(std::find(asked.begin(), asked.end(), "GetSession(\"auto\")") != asked.end(), row.askedForAuto)
      << ::testing::PrintToString(asked);
  if (row.requests.empty()) {
    EXPECT_TRUE(Requests().empty()) << ::testing::PrintToString(Requests());
  } else {
    EXPECT_EQ(ArrivedRequests(), row.requests);
  }
}

INSTANTIATE_TEST_SUITE_P(Logind, SessionByProcessUnknown,
                         ::testing::Values(UnmappedRow{"NoSessionForPid",
                                                       "raise dbus.exceptions.DBusException('no session', "
                                                       "name='org.freedesktop.login1.NoSessionForPID')",
                                                       true,
                                                       {"TerminateSession(\"3\")"}},
                                           UnmappedRow{"MethodMissing",
                                                       "raise dbus.exceptions.DBusException('no such method', "
                                                       "name='org.freedesktop.DBus.Error.UnknownMethod')",
                                                       true,
                                                       {"TerminateSession(\"3\")"}},
                                           UnmappedRow{"Refused",
                                                       "raise dbus.exceptions.DBusException('not allowed', "
                                                       "name='org.freedesktop.DBus.Error.AccessDenied')",
                                                       false,
                                                       {}}),
                         [](const auto& info) { return info.param.name; });

// logind knows no session for "auto" either (a user with no graphical session): nothing to end.
TEST_F(WithoutSessionManager, ForcedIsNotMadeWhenLogindKnowsNoSessionAtAll) {
  OverrideLogind("GetSessionByPID", "u", "o",
                 "raise dbus.exceptions.DBusException('no session', name='org.freedesktop.login1.NoSessionForPID')");
  OverrideLogind("GetSession", "s", "o",
                 "raise dbus.exceptions.DBusException('no session', name='org.freedesktop.login1.NoSuchSession')");
  EXPECT_FALSE(LogOff(true));
  EXPECT_TRUE(Requests().empty());
}

}  // namespace
}  // namespace moxel::test
