// Inside a sandbox the session bus is the sandbox's proxy: Debian's xdg-dbus-proxy, run as
// Flatpak runs it for an application that may talk to the portals only. The program's own
// connections authenticate through it and reach the portal, the proxy drops none of them,
// and the bus without a proxy works as before.
#include <chrono>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "harness/sandbox_proxy.h"
#include "harness/silent_server.h"
#include "harness/wait_until.h"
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

// The session bus as the program finds it in the sandbox (the proxy, its address as Flatpak
// writes it or with every character escaped, as an address may be), and the same bus without
// one: the portal answers either way, and the proxy drops no connection.
enum class Route { kWithoutProxy, kThroughTheProxy, kThroughTheProxyEscaped };

const char* Describe(Route route) {
  switch (route) {
    case Route::kWithoutProxy:
      return "WithoutProxy";
    case Route::kThroughTheProxy:
      return "ThroughTheProxy";
    case Route::kThroughTheProxyEscaped:
      return "ThroughTheProxyEscapedAddress";
  }
  return "";
}

void PrintTo(Route route, std::ostream* out) { *out << Describe(route); }

std::string Escaped(const std::string& address) {
  const std::string prefix = "unix:path=";
  std::string escaped = prefix;
  for (const unsigned char c : address.substr(prefix.size())) {
    constexpr const char* kDigits = "0123456789abcdef";
    escaped += '%';
    escaped += kDigits[c >> 4];
    escaped += kDigits[c & 15];
  }
  return escaped;
}

class SandboxRoute : public SandboxBus, public ::testing::WithParamInterface<Route> {
 protected:
  std::string Address() const {
    switch (GetParam()) {
      case Route::kWithoutProxy:
        return PowerServices::Get().SessionAddress();
      case Route::kThroughTheProxy:
        return proxy_->Address();
      case Route::kThroughTheProxyEscaped:
        return Escaped(proxy_->Address());
    }
    return "";
  }
};

TEST_P(SandboxRoute, PortalCallIsAnswered) {
  const std::string address = Address();
  ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", address.c_str());
  CallResult answer;
  EXPECT_EQ(ColourScheme(&answer), "prefer-dark");
  EXPECT_EQ(Services().Session().Calls(kPortal, kPortalPath),
            std::vector<std::string>{"ReadOne(\"org.freedesktop.appearance\", \"color-scheme\")"});
  EXPECT_EQ(ProxyLog().find(kDroppedConnection), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(SandboxBus, SandboxRoute,
                         ::testing::Values(Route::kWithoutProxy, Route::kThroughTheProxy,
                                           Route::kThroughTheProxyEscaped),
                         [](const ::testing::TestParamInfo<Route>& info) { return Describe(info.param); });

// Where Flatpak lets an application talk to logind, the system bus is a proxy of its own.
TEST_F(SandboxBus, LogindAnswersThroughTheSystemBusProxy) {
  SandboxProxy systemProxy(Services().SystemAddress(), directory_.Path(), "system-bus",
                           {"--talk=org.freedesktop.login1"});
  ASSERT_FALSE(systemProxy.Address().empty());
  ScopedEnv system("DBUS_SYSTEM_BUS_ADDRESS", systemProxy.Address().c_str());
  sys::standin::Bus bus = sys::standin::OpenSystemBus();
  ASSERT_NE(bus, nullptr);
  const CallResult answer = CallMethod(bus.get(), sys::standin::kLoginService, sys::standin::kLoginPath,
                                       sys::standin::kLoginManager, "CanPowerOff", kQueryTimeoutUsec * 8, nullptr);
  EXPECT_TRUE(answer.Ok()) << answer.status << " " << answer.errorName;
  EXPECT_EQ(Logind().Calls(kLogin, kLoginPath), std::vector<std::string>{"CanPowerOff()"});
  EXPECT_EQ(systemProxy.Stop().find(kDroppedConnection), std::string::npos);
}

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

// Opening in a sandbox waits for the daemon's answers to the authentication: a bus that
// does not answer still counts as absent within the bound of a check (a quarter of a second
// to open, as much for the answer). The bus never answers, so returning at all means the
// program's own bound ended the wait; the give-up bound is short of the library's default.
class SandboxSilentBus : public PowerServicesTest, public ::testing::WithParamInterface<harness::Silence> {
 protected:
  ScopedEnv sandbox_{"SNAP", "/snap/moxel/1"};
};

TEST_P(SandboxSilentBus, CountsAsAbsentWithinTheBound) {
  TempDir directory("moxel-sandbox-silent");
  harness::SilentBus silent(GetParam(), directory.Path());
  ASSERT_FALSE(silent.Address().empty());
  silent.Stop();
  ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", silent.Address().c_str());
  const auto started = std::chrono::steady_clock::now();
  sys::standin::Bus bus = OpenSessionBus();
  EXPECT_TRUE(sys::standin::BusNames(bus.get()).empty());
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_LT(took, harness::kShortOfTheBusDefault)
      << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
}

INSTANTIATE_TEST_SUITE_P(SandboxBus, SandboxSilentBus,
                         ::testing::Values(harness::Silence::kSilentSocket, harness::Silence::kAuthenticatesThenSilent,
                                           harness::Silence::kStoppedDaemon),
                         [](const auto& info) { return harness::Describe(info.param); });

}  // namespace
}  // namespace moxel::test
