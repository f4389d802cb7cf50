// Inside a sandbox the session bus is the sandbox's proxy: Debian's xdg-dbus-proxy, run as
// Flatpak runs it for an application that may talk to the portals only. The program's own
// connections authenticate through it and reach the portal, the proxy drops none of them,
// and the bus without a proxy works as before.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "harness/sandbox_proxy.h"
#include "system/linux/bus.h"
#include "tests/system/power_fixture.h"

namespace moxel::test {
namespace {

using harness::SandboxProxy;
using sys::standin::CallMethod;
using sys::standin::CallResult;
using sys::standin::kQueryTimeoutUsec;
using sys::standin::OpenSessionBus;

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettings = "org.freedesktop.portal.Settings";
constexpr const char* kSessionManager = "org.gnome.SessionManager";
constexpr const char* kSessionManagerPath = "/org/gnome/SessionManager";
// The proxy's complaint when it takes the daemon's authentication answers for a message.
constexpr const char* kDroppedConnection = "Invalid message header read";

class SandboxBus : public PowerServicesTest {
 protected:
  void SetUp() override {
    PowerServicesTest::SetUp();
    portal_ = std::make_unique<SessionServiceMock>(kPortal, kPortalPath, kSettings);
    ASSERT_TRUE(portal_->Ready());
    Services().Session().AddMethod(kPortal, kPortalPath, kSettings, "ReadOne", "ss", "v",
                                   "ret = dbus.String('prefer-dark', variant_level=1)");
    proxy_ = std::make_unique<SandboxProxy>(Services().SessionAddress(), directory_.Path(), "bus");
    ASSERT_FALSE(proxy_->Address().empty()) << "xdg-dbus-proxy did not come up";
  }

  // What the proxy wrote while the test ran; empty when it dropped no connection.
  std::string ProxyLog() { return proxy_->Stop(); }

  // The portal's colour scheme, asked for on the session bus as the program's own calls are.
  static std::string ColourScheme(CallResult* answer) {
    sys::standin::Bus bus = OpenSessionBus();
    if (bus == nullptr) return "no connection";
    *answer = CallMethod(bus.get(), kPortal, kPortalPath, kSettings, "ReadOne", kQueryTimeoutUsec * 8, "ss",
                         "org.freedesktop.appearance", "color-scheme");
    const char* scheme = nullptr;
    if (!answer->Ok() || sd_bus_message_read(answer->reply.get(), "v", "s", &scheme) < 0 || scheme == nullptr) {
      return "no answer (" + std::to_string(answer->status) + " " + answer->errorName + ")";
    }
    return scheme;
  }

  TempDir directory_{"moxel-sandbox"};
  std::unique_ptr<SessionServiceMock> portal_;
  std::unique_ptr<SandboxProxy> proxy_;
  // Snap's variable: the program runs in a sandbox.
  ScopedEnv sandbox_{"SNAP", "/snap/moxel/1"};
};

// The session bus as the program finds it in the sandbox (the proxy), and the same bus
// without one: the portal answers either way, and the proxy drops no connection.
class SandboxRoute : public SandboxBus, public ::testing::WithParamInterface<bool> {};

TEST_P(SandboxRoute, PortalCallIsAnswered) {
  const bool throughProxy = GetParam();
  ScopedEnv session("DBUS_SESSION_BUS_ADDRESS",
                    throughProxy ? proxy_->Address().c_str() : Services().SessionAddress().c_str());
  CallResult answer;
  EXPECT_EQ(ColourScheme(&answer), "prefer-dark");
  EXPECT_EQ(Services().Session().Calls(kPortal, kPortalPath),
            std::vector<std::string>{"ReadOne(\"org.freedesktop.appearance\", \"color-scheme\")"});
  EXPECT_EQ(ProxyLog().find(kDroppedConnection), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(SandboxBus, SandboxRoute, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "ThroughTheProxy" : "WithoutProxy";
});

// The proxy really filters: a name outside the portals, on the same bus, is not reached
// through it, so what the other tests see went through the sandbox's rules.
TEST_F(SandboxBus, NameOutsideThePortalsIsNotReached) {
  SessionServiceMock manager(kSessionManager, kSessionManagerPath, kSessionManager);
  ASSERT_TRUE(manager.Ready());
  Services().Session().AddMethod(kSessionManager, kSessionManagerPath, kSessionManager, "IsInhibited", "u", "b",
                                 "ret = False");
  ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", proxy_->Address().c_str());
  sys::standin::Bus bus = OpenSessionBus();
  ASSERT_NE(bus, nullptr);
  const CallResult answer = CallMethod(bus.get(), kSessionManager, kSessionManagerPath, kSessionManager, "IsInhibited",
                                       kQueryTimeoutUsec * 8, "u", 4U);
  EXPECT_FALSE(answer.Ok());
  EXPECT_FALSE(answer.errorName.empty()) << "the proxy answers for the name it hides";
  EXPECT_TRUE(Services().Session().Calls(kSessionManager, kSessionManagerPath).empty());
  const std::set<std::string> names = sys::standin::BusNames(bus.get());
  EXPECT_EQ(names.count(kPortal), 1U);
  EXPECT_EQ(names.count(kSessionManager), 0U);
}

}  // namespace
}  // namespace moxel::test
