// The display power-off as the executor's message reaches it (DefWindowProcA, kScMonitorPower,
// lParam 2): a desktop service found on the session bus gets the request; without one, the
// display connections are tried, and where none can switch the display off nothing happens.
#include <unistd.h>

#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "harness/audited_xvfb.h"
#include "harness/dbus_daemon.h"
#include "harness/dummy_xorg.h"
#include "harness/open_sockets.h"
#include "harness/silent_server.h"
#include "system/linux/display.h"
#include "system/linux/request_courier.h"
#include "tests/system/power_fixture.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>

namespace moxel::test {
namespace {

using namespace std::chrono_literals;

sys::LRESULT MonitorOff() { return sys::Sys().DefWindowProcA(nullptr, sys::kWmSysCommand, sys::kScMonitorPower, 2); }

constexpr const char* kGlobalShortcuts = "org.kde.kglobalaccel";
constexpr const char* kPowerManagementShortcuts = "/component/org_kde_powerdevil";

class MonitorOffRequest : public PowerServicesTest {};

// KDE Plasma: the power management's own "Turn Off Screen" action, through the global
// shortcuts service.
TEST_F(MonitorOffRequest, OnKdePlasmaTheGlobalShortcutIsInvoked) {
  auto shortcuts = harness::StartDbusMock(
      {"--session", kGlobalShortcuts, kPowerManagementShortcuts, "org.kde.kglobalaccel.Component"},
      Services().SystemAddress(), Services().SessionAddress());
  ASSERT_TRUE(Services().Session().WaitForName(kGlobalShortcuts, harness::kGiveUpAfter));
  Services().Session().AddMethod(kGlobalShortcuts, kPowerManagementShortcuts, "org.kde.kglobalaccel.Component",
                                 "invokeShortcut", "s", "", "");
  MonitorOff();
  std::vector<std::string> calls;
  harness::WaitUntil(
      [&] { return !(calls = Services().Session().Calls(kGlobalShortcuts, kPowerManagementShortcuts)).empty(); },
      harness::kGiveUpAfter);
  EXPECT_EQ(calls, std::vector<std::string>{"invokeShortcut(\"Turn Off Screen\")"});
  shortcuts.reset();
  EXPECT_TRUE(
      harness::WaitUntil([&] { return !Services().Session().NameHasOwner(kGlobalShortcuts); }, harness::kGiveUpAfter));
}

class ScopedDisplays {
 public:
  ScopedDisplays(const char* x11, const char* wayland) : x11_("DISPLAY", x11), wayland_("WAYLAND_DISPLAY", wayland) {}

 private:
  ScopedEnv x11_;
  ScopedEnv wayland_;
};

// Whatever the command finds (no display, a display name that leads nowhere, a compositor
// socket that is not there) it comes back having sent nothing and leaving no connection open.
TEST_F(MonitorOffRequest, WithNothingToSwitchTheDisplayOffNothingHappens) {
  const std::string nowhere = Services().Directory() + "/no-such-socket";
  const int sockets = harness::OpenSockets();
  for (const char* display : {static_cast<const char*>(nullptr), "", ":4711"}) {
    for (const char* wayland : {static_cast<const char*>(nullptr), "", nowhere.c_str()}) {
      ScopedDisplays scoped(display, wayland);
      MonitorOff();
      EXPECT_EQ(harness::OpenSockets(), sockets)
          << (display ? display : "(unset)") << " " << (wayland ? wayland : "(unset)");
    }
  }
  EXPECT_EQ(sys::standin::RequestsInFlight(), 0u);
  EXPECT_TRUE(Requests().empty());
}

// Xvfb has no DPMS: the program asks the server, finds nothing to switch off, and closes its
// connection; the command comes back instead of ending the process through Xlib's default
// error handler, and the server goes on.
TEST_F(MonitorOffRequest, OnAnXServerWithoutDpmsTheServerIsAskedAndLeftAsItWas) {
  if (::access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
  harness::AuditedXvfb server;
  ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start";
  ScopedDisplays scoped(server.Name().c_str(), nullptr);
  const int sockets = harness::OpenSockets();
  MonitorOff();
  const harness::AuditedXvfb::Clients clients = server.ClosedClientsOf(::getpid(), harness::kGiveUpAfter);
  EXPECT_EQ(clients.connected, 1) << "the display was not asked";
  EXPECT_EQ(clients.disconnected, 1) << "the connection was left open";
  EXPECT_EQ(harness::OpenSockets(), sockets);
  EXPECT_TRUE(server.Running());
}

// An X socket of our own at a free display number, which accepts connections and never
// answers: a display named in DISPLAY that hangs (a stale one in a Wayland session, a remote
// server that stopped).
class SilentXServer {
 public:
  SilentXServer() {
    for (int number = 4700; number < 4800 && !server_; ++number) {
      auto candidate = std::make_unique<harness::SilentServer>("/tmp/.X11-unix/X" + std::to_string(number),
                                                               harness::SilentServer::Handshake::kNone);
      if (!candidate->Listening()) continue;
      server_ = std::move(candidate);
      name_ = ":" + std::to_string(number);
    }
  }
  // Empty when no socket could be made.
  const std::string& Name() const { return name_; }

 private:
  std::unique_ptr<harness::SilentServer> server_;
  std::string name_;
};

// The command comes back within its bound although the X server never answers, and the next
// one, on a server that works, goes as usual.
TEST_F(MonitorOffRequest, AnXServerThatNeverAnswersHoldsTheCommandUpOnlyForAMoment) {
  if (::access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
  SilentXServer silent;
  ASSERT_FALSE(silent.Name().empty()) << "no display number was free";
  {
    ScopedDisplays scoped(silent.Name().c_str(), nullptr);
    auto returned = std::make_shared<std::promise<void>>();
    std::future<void> done = returned->get_future();
    // Its own thread, so a command that hangs fails the test instead of holding it up.
    std::thread([returned] {
      MonitorOff();
      returned->set_value();
    }).detach();
    ASSERT_EQ(done.wait_for(harness::kGiveUpAfter), std::future_status::ready)
        << "the command waits for the X server without limit";
  }
  harness::AuditedXvfb server;
  ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start";
  ScopedDisplays scoped(server.Name().c_str(), nullptr);
  MonitorOff();
  const harness::AuditedXvfb::Clients clients = server.ClosedClientsOf(::getpid(), harness::kGiveUpAfter);
  EXPECT_EQ(clients.connected, 1) << "the display was not asked";
  EXPECT_EQ(clients.disconnected, 1) << "the connection was left open";
}

// A real Xorg with DPMS, read back on the test's own connection.
class DpmsServer {
 public:
  DpmsServer() {
    if (server_.Name().empty()) return;
    own_ = XOpenDisplay(server_.Name().c_str());
    int eventBase = 0;
    int errorBase = 0;
    if (own_ != nullptr && DPMSQueryExtension(own_, &eventBase, &errorBase) && DPMSCapable(own_)) {
      DPMSEnable(own_);
      DPMSForceLevel(own_, DPMSModeOn);
      XSync(own_, False);
      capable_ = true;
    }
  }
  ~DpmsServer() {
    if (own_ == nullptr) return;
    if (capable_) DPMSForceLevel(own_, DPMSModeOn);
    XCloseDisplay(own_);
  }
  DpmsServer(const DpmsServer&) = delete;
  DpmsServer& operator=(const DpmsServer&) = delete;

  const std::string& Name() const { return server_.Name(); }
  const std::string& Failure() const { return server_.Failure(); }
  bool Capable() const { return capable_; }
  bool Off() {
    CARD16 level = 0;
    BOOL enabled = False;
    return DPMSInfo(own_, &level, &enabled) && level == DPMSModeOff;
  }

 private:
  harness::DummyXorg server_;
  Display* own_ = nullptr;
  bool capable_ = false;
};

// KDE's global shortcuts on the bus without the power management that owns "Turn Off Screen"
// (a Plasma session without powerdevil, or another desktop that runs the shortcuts service):
// the shortcut is refused ("No such object path"), and the next way that applies, the X
// server's DPMS, is taken.
class WithoutKdePowerManagement : public MonitorOffRequest {
 protected:
  void SetUp() override {
    MonitorOffRequest::SetUp();
    // The service answers on its own object only: the power management's path is unknown.
    shortcuts_ = std::make_unique<SessionServiceMock>(kGlobalShortcuts, "/kglobalaccel", "org.kde.KGlobalAccel");
    ASSERT_TRUE(shortcuts_->Ready());
  }
  void TearDown() override { shortcuts_.reset(); }

 private:
  std::unique_ptr<SessionServiceMock> shortcuts_;
};

// Xvfb has no DPMS, but the program is seen asking it.
TEST_F(WithoutKdePowerManagement, TheXServerIsAsked) {
  if (::access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
  harness::AuditedXvfb server;
  ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start";
  ScopedDisplays scoped(server.Name().c_str(), nullptr);
  MonitorOff();
  EXPECT_EQ(server.ClosedClientsOf(::getpid(), harness::kGiveUpAfter).connected, 1) << "the X server was not asked";
}

// An Xorg with DPMS ends with its display off.
TEST_F(WithoutKdePowerManagement, AnXServerWithDpmsSwitchesTheDisplayOff) {
  if (!harness::DummyXorg::Installed()) GTEST_SKIP() << "Xorg or its dummy driver is missing";
  DpmsServer server;
  if (server.Name().empty()) GTEST_SKIP() << "Xorg did not start here:\n" << server.Failure();
  if (!server.Capable()) {
    GTEST_SKIP() << "this Xorg offers no DPMS (the dummy driver gives its screen no power levels)";
  }
  ScopedDisplays scoped(server.Name().c_str(), nullptr);
  MonitorOff();
  EXPECT_TRUE(harness::WaitUntil([&] { return server.Off(); }, harness::kGiveUpAfter)) << "the display is still on";
}

}  // namespace
}  // namespace moxel::test
