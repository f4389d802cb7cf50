// Log-off: through the desktop's session manager on the session bus when there is one;
// without one, a forced log-off ends the caller's own logind session and an unforced one is
// not made.
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/harness/dbus_daemon.h"
#include "tests/system/power_fixture.h"

namespace moxel::test {
namespace {

constexpr const char* kManager = "org.gnome.SessionManager";
constexpr const char* kManagerPath = "/org/gnome/SessionManager";

sys::BOOL LogOff(bool force) { return sys::Sys().ExitWindowsEx(sys::EWX_LOGOFF | (force ? sys::EWX_FORCE : 0), 0); }

// A session manager mock on the private session bus, for this suite only.
class WithSessionManager : public PowerServicesTest, public ::testing::WithParamInterface<bool> {
 protected:
  static void SetUpTestSuite() {
    PowerServices& services = PowerServices::Get();
    manager_ = harness::StartDbusMock({"--session", kManager, kManagerPath, kManager}, services.SystemAddress(),
                                      services.SessionAddress());
    ASSERT_TRUE(services.Session().WaitForName(kManager, std::chrono::seconds(20)));
    services.Session().AddMethod(kManager, kManagerPath, kManager, "Logout", "u", "", "");
  }
  static void TearDownTestSuite() { manager_.reset(); }

  void SetUp() override {
    PowerServicesTest::SetUp();
    Services().Session().ClearCalls(kManager, kManagerPath);
  }

  static std::unique_ptr<harness::ChildProcess> manager_;
};

std::unique_ptr<harness::ChildProcess> WithSessionManager::manager_;

// Mode 1 logs off without asking the user; 2 also overrides programs that object.
TEST_P(WithSessionManager, AsksItToLogOut) {
  const bool force = GetParam();
  EXPECT_TRUE(LogOff(force));
  EXPECT_EQ(Services().Session().Calls(kManager, kManagerPath),
            std::vector<std::string>{force ? "Logout(2)" : "Logout(1)"});
  EXPECT_TRUE(Requests().empty()) << "logind is not involved";
}

INSTANTIATE_TEST_SUITE_P(Force, WithSessionManager, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Forced" : "Unforced"; });

class WithoutSessionManager : public PowerServicesTest {
 protected:
  void SetUp() override {
    PowerServicesTest::SetUp();
    ASSERT_FALSE(Services().Session().NameHasOwner(kManager));
    mine_ = Logind().AddSession("c7", "seat0", ::getuid(), "moxel");
    other_ = Logind().AddSession("c8", "seat0", ::getuid(), "moxel");
    Logind().ClearCalls(kLogin, kLoginPath);
  }

  std::vector<std::string> SessionCalls(const std::string& path) { return Logind().Calls(kLogin, path); }

  std::string mine_;
  std::string other_;
};

TEST_F(WithoutSessionManager, ForcedEndsTheSessionTheEnvironmentNames) {
  ScopedEnv session("XDG_SESSION_ID", "c7");
  EXPECT_TRUE(LogOff(true));
  EXPECT_EQ(SessionCalls(mine_), std::vector<std::string>{"Terminate()"});
  EXPECT_TRUE(SessionCalls(other_).empty());
  EXPECT_TRUE(Requests().empty());
}

TEST_F(WithoutSessionManager, ForcedFindsTheSessionOfTheProcessOtherwise) {
  OverrideLogind("GetSessionByPID", "u", "o", "ret = '/org/freedesktop/login1/session/c8'");
  EXPECT_TRUE(LogOff(true));
  EXPECT_EQ(SessionCalls(other_), std::vector<std::string>{"Terminate()"});
  EXPECT_TRUE(SessionCalls(mine_).empty());
  const std::vector<std::string> asked = Logind().Calls(kLogin, kLoginPath);
  EXPECT_NE(std::find(asked.begin(), asked.end(), "GetSessionByPID(" + std::to_string(::getpid()) + ")"), asked.end());
}

// Ending the session would lose unsaved work nobody was warned about.
TEST_F(WithoutSessionManager, UnforcedIsNotMade) {
  ScopedEnv session("XDG_SESSION_ID", "c7");
  EXPECT_FALSE(LogOff(false));
  EXPECT_TRUE(SessionCalls(mine_).empty());
  EXPECT_TRUE(Requests().empty());
}

TEST_F(WithoutSessionManager, ForcedFailsWhenTheSessionIsUnknown) {
  ScopedEnv session("XDG_SESSION_ID", "c99");
  EXPECT_FALSE(LogOff(true));
  EXPECT_TRUE(SessionCalls(mine_).empty());
}

}  // namespace
}  // namespace moxel::test
