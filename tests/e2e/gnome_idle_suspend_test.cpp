// Whether the machine stays awake for a countdown, judged by GNOME's own power plugin rather
// than by the calls Moxel makes: gsd-power, started by gnome-session on headless mutter, is
// told to suspend after 15 s without input on AC. A pointer move through mutter's
// RemoteDesktop, once mutter's idle monitor has counted it, is the user's last input; from
// then on, without Moxel the suspend reaches logind, and with a countdown running the
// power-off reaches it first.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "harness/child_process.h"
#include "harness/gnome_power_session.h"
#include "harness/gtest/power_services.h"
#include "harness/headless_mutter.h"
#include "harness/wait_until.h"

namespace moxel::test {
namespace {

using namespace std::chrono_literals;
using harness::ChildProcess;
using harness::Clock;
using harness::GnomePowerSession;
using harness::HeadlessMutter;

constexpr auto kSuspendAfter = 15s;

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

bool IsSleep(const std::string& call) {
  for (const char* sleep : {"Suspend(", "Hibernate(", "HybridSleep(", "SuspendThenHibernate("}) {
    if (StartsWith(call, sleep)) return true;
  }
  return false;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "  " + line + "\n";
  return text.empty() ? "  (none)\n" : text;
}

// The first sleep or power-off that reached logind after the pointer move, and when.
struct Outcome {
  std::string request;
  Clock::duration afterTheMove{};
  std::vector<std::string> calls;
};

// When it came, for whoever reads the test's output: the delay is gsd-power's, not asserted.
void Report(const Outcome& outcome) {
  if (outcome.request.empty()) return;
  std::printf("%s reached logind %.1f s after the pointer move\n", outcome.request.c_str(),
              std::chrono::duration<double>(outcome.afterTheMove).count());
}

class GnomeIdleSuspend : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(HeadlessMutter::Installed()) << "mutter is not installed";
    ASSERT_TRUE(GnomePowerSession::Installed()) << "gnome-session-bin or gnome-settings-daemon is not installed";
    PowerServices& services = PowerServices::Get();
    services.ResetLogind();
    mutter_ = std::make_unique<HeadlessMutter>(services.SessionAddress(), services.SystemAddress());
    ASSERT_TRUE(mutter_->Ready()) << mutter_->Failure();
    session_ = std::make_unique<GnomePowerSession>(*mutter_, services.SessionAddress(), services.SystemAddress(),
                                                   kSuspendAfter);
    ASSERT_TRUE(session_->Ready()) << session_->Failure();
  }

  void TearDown() override {
    // Killed, not asked to end: whatever it would do next belongs to no test.
    moxel_.reset();
    session_.reset();
    mutter_.reset();
    EXPECT_TRUE(harness::WaitUntil(
        [] { return !PowerServices::Get().Session().NameHasOwner("org.gnome.Mutter.DisplayConfig"); }, 10s));
  }

  // As a GNOME Wayland session starts a program; the platform is left to the program.
  void StartMoxel(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{MOXEL_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    moxel_ = std::make_unique<ChildProcess>(argv, harness::ChildOptions{.environment = mutter_->SessionEnvironment(),
                                                                        .output = harness::Stream::kDiscard,
                                                                        .errors = harness::Stream::kDiscard,
                                                                        .ending = harness::Ending::kKill});
  }

  bool MoxelIsListed() {
    for (const std::string& inhibitor : session_->Inhibitors()) {
      if (StartsWith(inhibitor, std::string(MOXEL_APP_ID) + " ")) return true;
    }
    return false;
  }

  // Moves the pointer until mutter's idle monitor counts it, then watches logind's calls for
  // `patience`: only what comes after the input the monitor saw is judged, however long the
  // setting-up and the moving took. A suspend of the idleness before it is no outcome.
  Outcome MoveThePointerAndWatch(std::chrono::seconds patience) {
    Outcome outcome;
    BusClient& logind = PowerServices::Get().System();
    const std::optional<Clock::time_point> moved = session_->MovePointer();
    if (!moved) {
      ADD_FAILURE() << session_->Failure();
      return outcome;
    }
    logind.ClearCalls(kLogin, kLoginPath);
    harness::WaitUntil(
        [&] {
          outcome.calls = logind.Calls(kLogin, kLoginPath);
          for (const std::string& call : outcome.calls) {
            if (IsSleep(call) || StartsWith(call, "PowerOff(")) {
              outcome.request = call;
              outcome.afterTheMove = Clock::now() - *moved;
              return true;
            }
          }
          return false;
        },
        patience);
    return outcome;
  }

  std::unique_ptr<HeadlessMutter> mutter_;
  std::unique_ptr<GnomePowerSession> session_;
  std::unique_ptr<ChildProcess> moxel_;
};

// The set-up itself must be able to suspend, or the countdown's case would prove nothing.
TEST_F(GnomeIdleSuspend, WithoutMoxelTheIdleDelaySuspends) {
  const Outcome outcome = MoveThePointerAndWatch(60s);
  EXPECT_TRUE(IsSleep(outcome.request)) << "no suspend reached logind within 60 s; its calls:\n"
                                        << Lines(outcome.calls);
  Report(outcome);
}

// 40 s of countdown and the dialog's 10 s, well past the 15 s idle delay: the power-off comes
// first. The hold is given back when the countdown expires, which restarts GNOME's idle
// clock, so the dialog's ten seconds stay short of the delay too.
TEST_F(GnomeIdleSuspend, AFortySecondCountdownReachesItsPowerOffWithoutASuspend) {
  StartMoxel({"40", "--poweroff"});
  // Bounded below the countdown's 40 s, after which the hold is given back.
  EXPECT_TRUE(harness::WaitUntil([&] { return MoxelIsListed(); }, 30s))
      << "gnome-session lists no inhibitor of Moxel's; its inhibitors:\n"
      << Lines(session_->Inhibitors());
  const Outcome outcome = MoveThePointerAndWatch(75s);
  EXPECT_TRUE(StartsWith(outcome.request, "PowerOff("))
      << "the first request after the pointer move: " << (outcome.request.empty() ? "none" : outcome.request)
      << "\nlogind's calls:\n"
      << Lines(outcome.calls) << "gnome-session's inhibitors:\n"
      << Lines(session_->Inhibitors()) << "logind's inhibitors:\n"
      << Lines(PowerServices::Get().System().Inhibitors());
  Report(outcome);
}

}  // namespace
}  // namespace moxel::test
