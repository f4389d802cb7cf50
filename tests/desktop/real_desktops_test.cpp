// Keeping awake and logging off against the real session and power managers Debian ships,
// each desktop's own programs on the tests' private buses under a private Xvfb: the hold is
// judged by what the service itself lists through its own query methods, as the desktop's
// idle suspend would see it, and a log-off by the session manager's process ending.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "harness/desktop_session.h"
#include "harness/gtest/power_services.h"
#include "harness/temp_dir.h"
#include "harness/wait_until.h"
#include "system/table.h"
#include "tests/desktop/desktop_rows.h"
#include "tests/desktop/inhibitor_queries.h"

namespace moxel::test {
namespace {

using namespace std::chrono_literals;

constexpr sys::DWORD kHold = sys::kEsContinuous | sys::kEsSystemRequired;
constexpr sys::DWORD kLetGo = sys::kEsContinuous;

void KeepAwake(sys::DWORD flags) { sys::Sys().SetThreadExecutionState(flags); }

// The hold is asked for in the background: the service has a generous while to list it (a
// round of asking again after the five-second bound included).
constexpr auto kListed = 40s;
// Given back when the off-call returns; the service takes a moment to drop it after the
// release (or after the holder's connection closed), a loaded machine many moments.
constexpr auto kDropped = harness::kGiveUpAfter;

class RealDesktop : public ::testing::TestWithParam<DesktopRow> {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "the desktops' managers are run as root here, on private buses";
    const DesktopRow& row = GetParam();
    harness::DesktopSetup setup = row.setup();
    for (const harness::DesktopProgram& program : setup.programs)
      if (::access(program.argv.at(0).c_str(), X_OK) != 0)
        GTEST_SKIP() << program.argv[0] << " is not installed (scripts/setup.sh installs it)";
    if (row.cannotDrop != nullptr) cannotDrop_ = row.cannotDrop();
    PowerServices::Get().ResetLogind();
    if (HasFatalFailure()) return;
    session_ = std::make_unique<harness::DesktopSession>(setup, PowerServices::Get().SessionAddress(),
                                                         PowerServices::Get().SystemAddress());
    ASSERT_TRUE(session_->Ready()) << session_->Failure();
    if (row.settled != nullptr) {
      ASSERT_TRUE(harness::WaitUntil([&] { return row.settled(PowerServices::Get().SessionAddress()); }, 30s))
          << "the desktop did not finish starting\n"
          << session_->LogEnd();
    }
  }

  void TearDown() override {
    KeepAwake(kLetGo);
    moxel_.reset();
    session_.reset();
  }

  // What the service lists now; logind's part as given when it cannot be asked (it is busy
  // holding an answer).
  std::vector<std::string> Listed(const std::optional<std::vector<std::string>>& logind = std::nullopt) {
    const DesktopRow& row = GetParam();
    std::vector<std::string> lines;
    if (row.listed != nullptr) lines = row.listed(PowerServices::Get().SessionAddress());
    if (row.logind) {
      for (const std::string& line : logind ? *logind : PowerServices::Get().System().Inhibitors())
        lines.push_back("logind: " + line);
    }
    return lines;
  }
  static bool Lists(const std::vector<std::string>& listed, const std::string& line) {
    return std::find(listed.begin(), listed.end(), line) != listed.end();
  }
  // Every line of the row's hold is listed by the service.
  bool Held() {
    const std::vector<std::string> listed = Listed();
    return std::all_of(GetParam().held.begin(), GetParam().held.end(),
                       [&](const std::string& line) { return Lists(listed, line); });
  }
  // None is.
  bool Gone(const std::optional<std::vector<std::string>>& logind = std::nullopt) {
    const std::vector<std::string> listed = Listed(logind);
    return std::none_of(GetParam().held.begin(), GetParam().held.end(),
                        [&](const std::string& line) { return Lists(listed, line); });
  }
  std::string Seen(const std::optional<std::vector<std::string>>& logind = std::nullopt) {
    std::string text = "the service lists:";
    for (const std::string& line : Listed(logind)) text += "\n  " + line;
    return text + "\n" + session_->LogEnd();
  }
  bool AllRunning() {
    for (std::size_t i = 0; i < session_->Programs(); ++i)
      if (!session_->Program(i).Running()) return false;
    return true;
  }

  // What reached logind besides the desktops' own locks (the session managers' sleep locks,
  // the power managers' locks on the power keys): a power-off, a suspend, a session's end.
  std::vector<std::string> Requests() {
    std::vector<std::string> requests = PowerServices::Get().PowerRequests();
    std::erase_if(requests, [](const std::string& call) { return call.rfind("Inhibit(", 0) == 0; });
    return requests;
  }

  void StartMoxel(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{MOXEL_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    moxel_ = std::make_unique<harness::ChildProcess>(argv, harness::ChildOptions{.environment = session_->Variables(),
                                                                                 .output = harness::Stream::kDiscard,
                                                                                 .errors = harness::Stream::kDiscard});
  }

  std::unique_ptr<harness::DesktopSession> session_;
  std::unique_ptr<harness::ChildProcess> moxel_;
  // Why the installed service cannot be shown dropping a hold; empty: it can.
  std::string cannotDrop_;
};

// Counting holds; "stop" gives it back, and the service, still running, lists it no more.
TEST_P(RealDesktop, ListsTheHoldWhileCountingAndNotAfterStop) {
  ASSERT_TRUE(Gone()) << Seen();
  KeepAwake(kHold);
  ASSERT_TRUE(harness::WaitUntil([&] { return Held(); }, kListed)) << Seen();
  if (!cannotDrop_.empty()) GTEST_SKIP() << "held; not judged after: " << cannotDrop_;
  KeepAwake(kLetGo);
  EXPECT_TRUE(harness::WaitUntil([&] { return Gone(); }, kDropped)) << Seen();
  // A service that fell over on the release would list nothing too.
  EXPECT_FALSE(harness::WaitUntil([&] { return !AllRunning(); }, 2s)) << "a desktop program ended\n" << Seen();
  EXPECT_EQ(Requests(), std::vector<std::string>{});
}

// The real program counting down holds it; when it ends without a word (killed), the service
// drops it on its own, as it sees the holder's connection close.
TEST_P(RealDesktop, DropsTheHoldWhenTheProgramHoldingItEnds) {
  StartMoxel({"1:00", "--poweroff"});
  ASSERT_TRUE(harness::WaitUntil([&] { return Held(); }, kListed)) << Seen();
  if (!cannotDrop_.empty()) GTEST_SKIP() << "held; not judged after: " << cannotDrop_;
  moxel_->Kill();
  EXPECT_TRUE(harness::WaitUntil([&] { return Gone(); }, kDropped)) << Seen();
  EXPECT_TRUE(AllRunning()) << "a desktop program ended\n" << Seen();
  EXPECT_EQ(Requests(), std::vector<std::string>{});
}

// At the expiry the hold is given back before the dialog, so before the request: when logind
// is asked to suspend (and holds its answer), the service no longer lists it; and the
// unforced request was not stopped by a lock the desktop took on Moxel's behalf.
TEST_P(RealDesktop, HoldIsGoneWhenTheRequestReachesLogind) {
  // logind's own inhibitors are written down as the request arrives: while it holds its answer
  // it answers nobody else.
  const harness::TempDir scratch;
  const std::string snapshot = scratch.Path() + "/inhibitors";
  const HeldMethod suspend(PowerServices::Get().System(), kLogin, kLoginPath, kLoginManager, "Suspend", "b", "", "",
                           "open('" + snapshot +
                               "', 'w').write(''.join(' '.join(str(f) for f in i[:4]) + '\\n' "
                               "for i in globals().get('inhibitors', [])))");
  StartMoxel({"20", "--suspend", "--noforce"});
  ASSERT_TRUE(harness::WaitUntil([&] { return Held(); }, kListed)) << Seen();
  if (!cannotDrop_.empty()) GTEST_SKIP() << "held; not judged after: " << cannotDrop_;
  // Twenty seconds of countdown and the dialog's ten come first.
  ASSERT_TRUE(harness::WaitUntil([&] { return suspend.Arrived(); }, 30s + harness::kGiveUpAfter))
      << "no Suspend reached logind\n"
      << Seen();
  std::vector<std::string> logind;
  std::ifstream in(snapshot);
  ASSERT_TRUE(in.is_open()) << "logind's inhibitors were not written down";
  for (std::string line; std::getline(in, line);) logind.push_back(line);
  EXPECT_TRUE(Gone(logind)) << Seen(logind);
  suspend.Release();
  std::vector<std::string> requests;
  EXPECT_TRUE(harness::WaitUntil([&] { return !(requests = Requests()).empty(); }, harness::kGiveUpAfter));
  EXPECT_EQ(requests, std::vector<std::string>{"Suspend(true)"});
}

// An unforced log-off asks the real session manager, which ends the session: its process exits.
TEST_P(RealDesktop, UnforcedLogOffEndsTheSessionManager) {
  const DesktopRow& row = GetParam();
  EXPECT_TRUE(sys::Sys().ExitWindowsEx(sys::kEwxLogOff, 0));
  EXPECT_TRUE(
      harness::WaitUntil([&] { return !session_->Program(row.sessionManager).Running(); }, harness::kGiveUpAfter))
      << "the session manager still runs\n"
      << Seen();
  EXPECT_EQ(Requests(), std::vector<std::string>{}) << "logind is not involved";
}

// The session bus starts nothing on demand, or the other desktops' installed services (their
// .service files) would start themselves on it when a program asks for their names.
TEST(DesktopBus, ActivatesNothing) {
  EXPECT_EQ(ActivatableNames(PowerServices::Get().SessionAddress()), std::vector<std::string>{"org.freedesktop.DBus"});
}

INSTANTIATE_TEST_SUITE_P(Desktops, RealDesktop, ::testing::ValuesIn(DesktopRows()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace moxel::test
