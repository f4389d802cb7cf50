// The display power-off through Xlib against a real Xorg (the dummy video driver), read back
// on the test's own connection to the server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "harness/dummy_xorg.h"
#include "harness/open_sockets.h"
#include "system/linux/display.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>

namespace {

using moxel::harness::DummyXorg;

// One server for the whole program: each case leaves the server's power level as it found it.
DummyXorg& Server() {
  static const std::unique_ptr<DummyXorg> server = std::make_unique<DummyXorg>();
  return *server;
}

class ScopedDisplay {
 public:
  explicit ScopedDisplay(const std::string& value) {
    if (const char* old = std::getenv("DISPLAY")) previous_ = old;
    ::setenv("DISPLAY", value.c_str(), 1);
  }
  ~ScopedDisplay() {
    if (previous_) {
      ::setenv("DISPLAY", previous_->c_str(), 1);
    } else {
      ::unsetenv("DISPLAY");
    }
  }

 private:
  std::optional<std::string> previous_;
};

int OwnHandler(Display*, XErrorEvent*) { return 0; }

class X11Dpms : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!DummyXorg::Installed()) {
      GTEST_SKIP() << "Xorg or its dummy driver is missing (xserver-xorg-core, xserver-xorg-video-dummy)";
    }
    if (Server().Name().empty()) GTEST_SKIP() << "Xorg did not start here:\n" << Server().Failure();
    own_ = XOpenDisplay(Server().Name().c_str());
    ASSERT_NE(own_, nullptr) << Server().Name();
    int eventBase = 0;
    int errorBase = 0;
    hasDpms_ = DPMSQueryExtension(own_, &eventBase, &errorBase) != 0;
  }
  void TearDown() override {
    if (own_ == nullptr) return;
    if (hasDpms_) {  // back on for the next case
      DPMSEnable(own_);
      DPMSForceLevel(own_, DPMSModeOn);
    }
    XCloseDisplay(own_);
  }

  // What the Linux program does, on this server, with the checks every server must pass:
  // the port's connection is closed by the time it returns, and Xlib's error handler is this
  // process's own afterwards, as before it.
  void SwitchOff() {
    const ScopedDisplay scoped(Server().Name());
    const XErrorHandler before = XSetErrorHandler(OwnHandler);
    const int sockets = moxel::harness::OpenSockets();
    {
      const auto port = sys::standin::MakeX11DisplayPort();
      sys::standin::SwitchDisplayOff(*port);
      EXPECT_EQ(moxel::harness::OpenSockets(), sockets) << "the port's connection to the server is still open";
    }
    EXPECT_EQ(XSetErrorHandler(before), &OwnHandler);
  }

  Display* own_ = nullptr;
  bool hasDpms_ = false;
};

// The port reads the server as a client of its own does.
TEST_F(X11Dpms, PortSeesWhatTheServerOffers) {
  const ScopedDisplay scoped(Server().Name());
  const auto port = sys::standin::MakeX11DisplayPort();
  ASSERT_TRUE(port->Open());
  EXPECT_EQ(port->HasDpms(), hasDpms_);
  if (hasDpms_) {
    EXPECT_EQ(port->DpmsCapable(), DPMSCapable(own_) != 0);
  }
  port->Close();
}

// Whatever the server offers, it is still there and answering afterwards: a refused request
// ends neither the program nor the server.
TEST_F(X11Dpms, LeavesTheServerRunning) {
  SwitchOff();
  EXPECT_TRUE(Server().Running());
  XSync(own_, False);
  EXPECT_GT(ScreenCount(own_), 0);
  Window focus = 0;
  int revert = 0;
  EXPECT_NE(XGetInputFocus(own_, &focus, &revert), 0);
}

struct StartingState {
  const char* name;
  bool dpmsEnabled;
};

void PrintTo(const StartingState& state, std::ostream* out) { *out << state.name; }

class X11DpmsOff : public X11Dpms, public ::testing::WithParamInterface<StartingState> {};

// The server ends at power level off with DPMS enabled, also when DPMS was disabled before: a
// disabled DPMS refuses a forced level, so the port enables it first.
TEST_P(X11DpmsOff, LeavesThePowerLevelOff) {
  if (!hasDpms_) {
    GTEST_SKIP() << "this server offers no DPMS (the dummy driver gives its screen no power "
                    "levels, so Xorg leaves the extension out)";
  }
  ASSERT_TRUE(DPMSCapable(own_));
  if (GetParam().dpmsEnabled) {
    DPMSEnable(own_);
    DPMSForceLevel(own_, DPMSModeOn);
  } else {
    DPMSDisable(own_);  // which also turns the display on
  }
  CARD16 level = 0;
  BOOL enabled = False;
  ASSERT_TRUE(DPMSInfo(own_, &level, &enabled));
  ASSERT_EQ(level, DPMSModeOn);
  ASSERT_EQ(enabled != 0, GetParam().dpmsEnabled);

  SwitchOff();

  ASSERT_TRUE(DPMSInfo(own_, &level, &enabled));
  EXPECT_EQ(level, DPMSModeOff);
  EXPECT_TRUE(enabled);
}

INSTANTIATE_TEST_SUITE_P(Dpms, X11DpmsOff,
                         ::testing::Values(StartingState{"WhileEnabled", true}, StartingState{"WhileDisabled", false}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
