// Keeping the computer awake from inside a sandbox: through the sandbox's bus proxy (Debian's
// xdg-dbus-proxy as Flatpak runs it) to the real desktop portal, whose GTK backend passes the
// inhibitor on to the session manager (python-dbusmock's org.gnome.SessionManager, which
// records what reaches it); the off-call closes the portal's request, and the backend gives
// the inhibitor back there.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "harness/desktop_portal.h"
#include "harness/sandbox_proxy.h"
#include "harness/virtual_display.h"
#include "tests/system/power_fixture.h"

namespace moxel::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kSessionManager = "org.gnome.SessionManager";
constexpr const char* kSessionManagerPath = "/org/gnome/SessionManager";
// What the backend asks for: the program's reason and flag (4, suspend), under the application
// id the portal finds for its caller (none here, where the proxy runs outside any sandbox), and
// no window. The program's own GNOME row would give its desktop entry's id instead.
constexpr const char* kInhibited = "Inhibit(\"\", 0, \"A countdown to a shutdown is running\", 4)";
constexpr const char* kCookie = "4242";

void KeepAwake(sys::DWORD flags) { sys::Sys().SetThreadExecutionState(flags); }

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "; ";
  return text;
}

class SandboxPortal : public PowerServicesTest {
 protected:
  void SetUp() override {
    PowerServicesTest::SetUp();
    ASSERT_FALSE(display_.Name().empty()) << "Xvfb did not come up";
    manager_ = std::make_unique<SessionServiceMock>(kSessionManager, kSessionManagerPath, kSessionManager);
    ASSERT_TRUE(manager_->Ready());
    Services().Session().AddMethod(kSessionManager, kSessionManagerPath, kSessionManager, "Inhibit", "susu", "u",
                                   std::string("ret = ") + kCookie);
    Services().Session().AddMethod(kSessionManager, kSessionManagerPath, kSessionManager, "Uninhibit", "u", "", "");
    portal_ = std::make_unique<harness::DesktopPortal>(Services().SessionAddress(), display_.Name(), home_.Path());
    ASSERT_EQ(portal_->Problem(), "");
    proxy_ = std::make_unique<harness::SandboxProxy>(Services().SessionAddress(), home_.Path(), "bus");
    ASSERT_FALSE(proxy_->Address().empty()) << "xdg-dbus-proxy did not come up";
  }

  void TearDown() override { KeepAwake(sys::kEsContinuous); }

  std::vector<std::string> ManagerCalls() { return Services().Session().Calls(kSessionManager, kSessionManagerPath); }

  bool ManagerInhibited() {
    const std::vector<std::string> calls = ManagerCalls();
    return std::find(calls.begin(), calls.end(), kInhibited) != calls.end();
  }

  bool ManagerReleased() {
    const std::vector<std::string> calls = ManagerCalls();
    return std::find(calls.begin(), calls.end(), std::string("Uninhibit(") + kCookie + ")") != calls.end();
  }

  bool LogindAskedToInhibit() {
    const std::vector<std::string> calls = Logind().Calls(kLogin, kLoginPath);
    return std::any_of(calls.begin(), calls.end(),
                       [](const std::string& call) { return call.rfind("Inhibit(", 0) == 0; });
  }

  harness::VirtualDisplay display_;
  TempDir home_{"moxel-portal"};
  std::unique_ptr<SessionServiceMock> manager_;
  std::unique_ptr<harness::DesktopPortal> portal_;
  std::unique_ptr<harness::SandboxProxy> proxy_;
  // Snap's variable: the program runs in a sandbox.
  ScopedEnv sandbox_{"SNAP", "/snap/moxel/1"};
};

TEST_F(SandboxPortal, KeepAwakeReachesTheSessionManagerAndIsGivenBack) {
  ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", proxy_->Address().c_str());
  KeepAwake(sys::kEsContinuous | sys::kEsSystemRequired);
  EXPECT_TRUE(harness::WaitUntil([&] { return ManagerInhibited(); }, 30s)) << Joined(ManagerCalls());
  // The portal's hold, not logind's idle lock in its place.
  EXPECT_FALSE(LogindAskedToInhibit());
  EXPECT_FALSE(ManagerReleased());

  KeepAwake(sys::kEsContinuous);
  EXPECT_TRUE(harness::WaitUntil([&] { return ManagerReleased(); }, 30s)) << Joined(ManagerCalls());
  EXPECT_EQ(proxy_->Stop().find("Invalid message header read"), std::string::npos);
}

}  // namespace
}  // namespace moxel::test
