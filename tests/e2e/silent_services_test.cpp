// The real program under Xvfb with buses and displays that stop answering: a socket that
// accepts and never answers, a bus that authenticates and then never answers Hello, and a
// real dbus-daemon stopped with SIGSTOP. Whatever they do, the window keeps answering the
// window manager's ping, it appears at start-up, and a display that cannot be used ends the
// program with its own message. A bus that is only slow is kept, with what Qt does on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "harness/child_process.h"
#include "harness/dbus_daemon.h"
#include "harness/delaying_relay.h"
#include "harness/gtest/power_services.h"
#include "harness/silent_server.h"
#include "harness/virtual_display.h"
#include "harness/wait_until.h"

namespace moxel::test {
namespace {

using namespace std::chrono_literals;
using harness::ChildOptions;
using harness::ChildProcess;
using harness::Clock;
using harness::Describe;
using harness::Silence;
using harness::SilentBus;
using harness::SilentServer;
using harness::VirtualDisplay;

// The checks before a request wait a quarter of a second each; the window may go without
// answering for a few of them in a row, about a second. A window held by the silent peer
// itself goes unanswered for good or for the bus library's default; the bound tells the two
// apart without counting on an idle machine.
constexpr Clock::duration kLongestSilence = harness::kShortOfTheBusDefault;
// The give-up bound for what a working display and program do at once (a window appears, a
// closed window ends the program): only a loaded machine's slowness stands between.
constexpr auto kPromptly = 30s;

class SilentServices : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display_ = new VirtualDisplay; }
  static void TearDownTestSuite() {
    delete display_;
    display_ = nullptr;
  }

  void SetUp() override {
    ASSERT_FALSE(display_->Name().empty()) << "Xvfb did not start";
    ASSERT_FALSE(directory_.Path().empty());
    PowerServices::Get().ResetLogind();
  }

  // The program on the private buses and Xvfb, with `changes` to its environment; its
  // standard error is read through a pipe.
  std::unique_ptr<ChildProcess> StartMoxel(const std::vector<std::string>& arguments,
                                           const harness::Environment& changes) {
    std::vector<std::string> argv{MOXEL_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildOptions options = PowerServices::Get().ProgramOptions(display_->Name());
    for (const auto& change : changes) {
      auto& environment = options.environment;
      const auto same = std::find_if(environment.begin(), environment.end(),
                                     [&](const auto& variable) { return variable.first == change.first; });
      if (same != environment.end()) {
        same->second = change.second;
      } else {
        environment.push_back(change);
      }
    }
    options.errors = harness::Stream::kPipe;
    display_->Forget();
    return std::make_unique<ChildProcess>(argv, options);
  }

  // Pings the window titled `title` again and again until `until`: the longest it took to
  // answer, or kLongestSilence for a ping that went unanswered that long.
  static Clock::duration LongestSilence(const std::string& title, Clock::time_point until) {
    Clock::duration longest{};
    while (Clock::now() < until) {
      const auto answer = display_->Ping(title, kLongestSilence);
      longest = std::max(longest, answer.value_or(kLongestSilence));
      if (!answer) break;
      std::this_thread::sleep_for(100ms);
    }
    return longest;
  }

  static std::string Milliseconds(Clock::duration duration) {
    return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count()) + " ms";
  }

  harness::TempDir directory_{"moxel-silent"};
  static VirtualDisplay* display_;
};

VirtualDisplay* SilentServices::display_ = nullptr;

// The main window's caption from the end of a countdown on.
constexpr const char* kShuttingDown = "Shuttind Down..........";

// A bus stops answering during a countdown; the window is pinged from the dialog's appearance
// until well after it confirmed, through every check the request makes on that bus.
struct CountdownCase {
  Silence silence;
  bool sessionBus;
  const char* method;
  const char* dialog;
};

class SilentBusDuringCountdown : public SilentServices, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(SilentBusDuringCountdown, NeverKeepsTheWindowFromAnswering) {
  const CountdownCase& c = GetParam();
  SilentBus bus(c.silence, directory_.Path());
  ASSERT_FALSE(bus.Address().empty());
  auto moxel = StartMoxel({"0:0:1", c.method},
                          {{c.sessionBus ? "DBUS_SESSION_BUS_ADDRESS" : "DBUS_SYSTEM_BUS_ADDRESS", bus.Address()}});
  ASSERT_TRUE(display_->WaitForWindow(c.dialog, Clock::now() + kPromptly, *moxel)) << "the dialog did not appear";
  bus.Stop();
  // The dialog confirms itself after ten seconds; the request's checks follow at once.
  const Clock::duration longest = LongestSilence(kShuttingDown, Clock::now() + 14s);
  RecordProperty("longest_silence", Milliseconds(longest));
  EXPECT_LT(longest, kLongestSilence) << "the window went " << Milliseconds(longest) << " without answering";
  EXPECT_TRUE(moxel->Running());
}

INSTANTIATE_TEST_SUITE_P(
    Buses, SilentBusDuringCountdown,
    ::testing::Values(CountdownCase{Silence::kSilentSocket, false, "--poweroff", "POWER-OFF"},
                      CountdownCase{Silence::kAuthenticatesThenSilent, false, "--poweroff", "POWER-OFF"},
                      CountdownCase{Silence::kStoppedDaemon, false, "--reboot", "REBOOT"},
                      CountdownCase{Silence::kAuthenticatesThenSilent, true, "--logoff", "LOG-OFF"},
                      CountdownCase{Silence::kStoppedDaemon, true, "--logoff", "LOG-OFF"}),
    [](const ::testing::TestParamInfo<CountdownCase>& info) {
      return (info.param.sessionBus ? "Session" : "System") + Describe(info.param.silence);
    });

// The session bus does not answer when the program starts: the window appears all the same,
// and the program says once why it goes without the bus.
class SilentSessionBusAtStartUp : public SilentServices, public ::testing::WithParamInterface<Silence> {};

TEST_P(SilentSessionBusAtStartUp, TheWindowAppearsAndTheReasonIsSaidOnce) {
  SilentBus bus(GetParam(), directory_.Path());
  ASSERT_FALSE(bus.Address().empty());
  bus.Stop();
  auto moxel = StartMoxel({}, {{"DBUS_SESSION_BUS_ADDRESS", bus.Address()}});
  const auto shown = display_->WaitForWindow("Moxel", Clock::now() + harness::kShortOfTheBusDefault, *moxel);
  ASSERT_TRUE(shown) << "no window: it waits for the bus";
  RecordProperty("window_after", Milliseconds(*shown - moxel->StartedAt()));
  EXPECT_TRUE(display_->RequestClose("Moxel"));
  EXPECT_TRUE(harness::WaitUntil([&] { return !moxel->Running(); }, kPromptly));
  const std::string errors = moxel->ReadToEnd();
  const std::string said = "the session bus does not answer";
  const std::size_t first = errors.find(said);
  EXPECT_NE(first, std::string::npos) << errors;
  EXPECT_EQ(errors.find(said, first + 1), std::string::npos) << "said more than once: " << errors;
}

INSTANTIATE_TEST_SUITE_P(Buses, SilentSessionBusAtStartUp,
                         ::testing::Values(Silence::kSilentSocket, Silence::kAuthenticatesThenSilent,
                                           Silence::kStoppedDaemon),
                         [](const ::testing::TestParamInfo<Silence>& info) { return Describe(info.param); });

// The session bus answers the program's first connection only after 400 ms, as a loaded
// machine's bus may: Qt keeps it, and with it the accessibility bridge, which asks the
// accessibility bus's address (org.a11y.Bus GetAddress) on the session bus once the
// application starts.
TEST_F(SilentServices, ASlowSessionBusKeepsAccessibility) {
  harness::PrivateBus session(directory_.Path(), "slow-session");
  ASSERT_FALSE(session.Address().empty()) << "dbus-daemon did not start";
  const auto mock =
      harness::StartDbusMock({"org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus"}, session.Address(), session.Address());
  BusClient client(session.Address());
  ASSERT_TRUE(client.WaitForName("org.a11y.Bus", kPromptly)) << "dbusmock did not come up";
  // The accessibility bus is the same daemon: Qt connects to it and carries on as usual.
  client.AddMethod("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", "", "s",
                   "ret = '" + session.Address() + "'");
  harness::DelayingRelay relay(directory_.Path() + "/slow-relay.socket", session.Address(), 400ms);
  ASSERT_TRUE(relay.Listening());
  auto moxel =
      StartMoxel({}, {{"DBUS_SESSION_BUS_ADDRESS", relay.BusAddress()}, {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}});
  const auto shown = display_->WaitForWindow("Moxel", Clock::now() + kPromptly, *moxel);
  ASSERT_TRUE(shown) << "no window";
  RecordProperty("window_after", Milliseconds(*shown - moxel->StartedAt()));
  const auto asked = [&] {
    const auto calls = client.Calls("org.a11y.Bus", "/org/a11y/bus");
    return std::find(calls.begin(), calls.end(), "GetAddress()") != calls.end();
  };
  EXPECT_TRUE(harness::WaitUntil(asked, kPromptly)) << "Qt never asked for the accessibility bus";
  EXPECT_TRUE(display_->RequestClose("Moxel"));
  EXPECT_TRUE(harness::WaitUntil([&] { return !moxel->Running(); }, kPromptly));
  const std::string errors = moxel->ReadToEnd();
  EXPECT_EQ(errors.find("the session bus does not answer"), std::string::npos) << errors;
}

// WAYLAND_DISPLAY names a compositor that accepts and never answers; the X display works.
TEST_F(SilentServices, ASilentWaylandCompositorLeavesTheWindowToX11) {
  SilentServer compositor(directory_.Path() + "/wayland-silent", SilentServer::Handshake::kNone);
  ASSERT_TRUE(compositor.Listening());
  auto moxel = StartMoxel({}, {{"WAYLAND_DISPLAY", compositor.Path()}, {"QT_QPA_PLATFORM", ""}});
  const auto shown = display_->WaitForWindow("Moxel", Clock::now() + harness::kShortOfTheBusDefault, *moxel);
  ASSERT_TRUE(shown) << "no window on X11: it waits for the compositor";
  RecordProperty("window_after", Milliseconds(*shown - moxel->StartedAt()));
  EXPECT_TRUE(display_->RequestClose("Moxel"));
  EXPECT_TRUE(harness::WaitUntil([&] { return !moxel->Running(); }, kPromptly));
}

// The user chose Wayland on the command line, in either of Qt's spellings, and the compositor
// accepts and never answers: that choice is kept, so the program says why it cannot show the
// window and ends with exit code 1 rather than waiting for good; a list that names X11 after
// Wayland gets its window there.
struct ChosenPlatformCase {
  const char* name;
  std::vector<std::string> arguments;
  bool windowOnX11;
};

class SilentCompositorChosenByTheUser : public SilentServices,
                                        public ::testing::WithParamInterface<ChosenPlatformCase> {};

TEST_P(SilentCompositorChosenByTheUser, EndsWithAMessageOrFallsBackAsTheListSays) {
  const ChosenPlatformCase& c = GetParam();
  SilentServer compositor(directory_.Path() + "/wayland-silent", SilentServer::Handshake::kNone);
  ASSERT_TRUE(compositor.Listening());
  auto moxel = StartMoxel(c.arguments, {{"WAYLAND_DISPLAY", compositor.Path()}});
  if (c.windowOnX11) {
    ASSERT_TRUE(display_->WaitForWindow("Moxel", Clock::now() + kPromptly, *moxel)) << "no window on X11";
    EXPECT_TRUE(display_->RequestClose("Moxel"));
  }
  ASSERT_TRUE(harness::WaitUntil([&] { return !moxel->Running(); }, kPromptly)) << "still running: it waits for good";
  RecordProperty("ended_after", Milliseconds(Clock::now() - moxel->StartedAt()));
  const std::string errors = moxel->ReadToEnd();
  EXPECT_EQ(moxel->Wait(), c.windowOnX11 ? 0 : 1) << errors;
  EXPECT_NE(errors.find("Wayland compositor does not answer"), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(Lines, SilentCompositorChosenByTheUser,
                         ::testing::Values(ChosenPlatformCase{"DoubleDash", {"--platform", "wayland"}, false},
                                           ChosenPlatformCase{
                                               "SingleDashAfterTheTime", {"0:1:0", "-platform", "wayland"}, false},
                                           ChosenPlatformCase{"ThenX11", {"--platform", "wayland;xcb"}, true}),
                         [](const ::testing::TestParamInfo<ChosenPlatformCase>& info) { return info.param.name; });

// DISPLAY is set but names nothing usable: the program's own message and exit code 1, as
// when no display is set at all, never the toolkit's abort.
struct DisplayCase {
  const char* name;
  std::string display;
};

class UnusableXDisplay : public SilentServices, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(UnusableXDisplay, EndsWithTheProgramsOwnMessage) {
  auto moxel = StartMoxel({}, {{"DISPLAY", GetParam().display}});
  ASSERT_TRUE(harness::WaitUntil([&] { return !moxel->Running(); }, kPromptly)) << "still running";
  RecordProperty("ended_after", Milliseconds(Clock::now() - moxel->StartedAt()));
  const std::string errors = moxel->ReadToEnd();
  EXPECT_EQ(moxel->Wait(), 1) << errors;
  EXPECT_NE(errors.find("cannot be opened"), std::string::npos) << errors;
  EXPECT_NE(errors.find("xvfb-run"), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(Values, UnusableXDisplay,
                         ::testing::Values(DisplayCase{"NoServer", ":999"},
                                           DisplayCase{"HundredKilobytesOfText",
                                                       std::string(std::size_t{100} * 1024, 'x')},
                                           DisplayCase{"NotUtf8", "\xff\xfe\xc3(:0"},
                                           DisplayCase{"UnknownHost", "moxel-no-such-host.invalid:0"}),
                         [](const ::testing::TestParamInfo<DisplayCase>& info) { return info.param.name; });

}  // namespace
}  // namespace moxel::test
