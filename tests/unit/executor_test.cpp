// The power requests, through the recording system table.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "forms/shutdown_method.h"
#include "moxel_test_bed.h"

namespace {

// The calls that try to enable the shutdown privilege, as the recording table writes them.
// GetLastError has to come straight after the adjustment, because a later call such as CloseHandle
// may change the value that decides whether the privilege counts as enabled.
const std::vector<std::string> kPrivilegeStep = {
    "GetVersionExA(148)",
    "GetCurrentProcess()",
    "OpenProcessToken(-1, 0x28)",
    "LookupPrivilegeValueA(null, SeShutdownPrivilege)",
    "AdjustTokenPrivileges(token, 0, count=1 luid=19 attr=2, 0, null, null)",
    "GetLastError()",
    "CloseHandle(token)",
};

// Creates the application object but none of Moxel's windows, as the executor needs just the
// application's window, to which the display message goes.
class Executor : public MoxelTestBed {
 protected:
  void SetUp() override {
    app = std::make_unique<tk::TApplication>(bed);
    // From here on the recorder writes "appwnd" for this handle, so the expected lines do not
    // depend on its value.
    os.NameWindow(app->Handle(), "appwnd");
  }
  // The prefix is taken by value, so appending to it leaves the shared kPrivilegeStep as it was.
  std::vector<std::string> After(std::vector<std::string> prefix, std::vector<std::string> rest) {
    prefix.insert(prefix.end(), rest.begin(), rest.end());
    return prefix;
  }
};

struct RequestCase {
  int code;
  bool force;
  std::vector<std::string> request;  // the calls after the privilege step
  int result;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter in its
// output.
void PrintTo(const RequestCase& c, std::ostream* os) { *os << "code " << c.code << (c.force ? " force" : ""); }

class Requests : public Executor, public ::testing::WithParamInterface<RequestCase> {};

// Comparing the whole list of calls also catches a second request or a stray step, which a search
// for the expected call would miss.
TEST_P(Requests, OnTheNtFamilyThePrivilegeStepThenExactlyOneRequest) {
  const RequestCase& c = GetParam();
  os.script.sendMessageResult.reset();
  // The cast lets codes without an enumerator through, such as 0, 7 and 255, so the dispatch has
  // to give them a meaning too.
  const int result = ExecutePowerAction(c.force, static_cast<ShutdownMethod>(c.code));
  EXPECT_EQ(os.Calls(), After(kPrivilegeStep, c.request));
  EXPECT_EQ(result, c.result);
}

// Switching the display off takes two recorded calls: the message sent to the application's
// window, then the default procedure with the same arguments. The action's result comes from the
// second.
const std::vector<std::string> kMonitorOff = {"SendMessageA(appwnd, 0x112, 0xF170, 2)",
                                              "DefWindowProcA(appwnd, 0x112, 0xF170, 2)"};

// Force adds 4 to the ExitWindowsEx flags: power off goes from 8 to 12 and reboot from 2 to 6. For
// SetSystemPowerState it is the second argument, the first being 1 to suspend and 0 to hibernate.
// Switching the display off ignores it.
INSTANTIATE_TEST_SUITE_P(
    Methods, Requests,
    ::testing::Values(
        RequestCase{1, false, {"ExitWindowsEx(0, 0)"}, 1}, RequestCase{1, true, {"ExitWindowsEx(4, 0)"}, 1},
        RequestCase{2, false, {"ExitWindowsEx(8, 0)"}, 1}, RequestCase{2, true, {"ExitWindowsEx(12, 0)"}, 1},
        RequestCase{3, false, {"ExitWindowsEx(2, 0)"}, 1}, RequestCase{3, true, {"ExitWindowsEx(6, 0)"}, 1},
        RequestCase{4, false, {"SetSystemPowerState(1, 0)"}, 1}, RequestCase{4, true, {"SetSystemPowerState(1, 1)"}, 1},
        RequestCase{5, false, {"SetSystemPowerState(0, 0)"}, 1}, RequestCase{5, true, {"SetSystemPowerState(0, 1)"}, 1},
        RequestCase{6, false, kMonitorOff, 0}, RequestCase{6, true, kMonitorOff, 0},
        // Out of range codes fall into the ranges: 0 logs off, 7 and up switch the display off.
        RequestCase{0, false, {"ExitWindowsEx(0, 0)"}, 1}, RequestCase{0, true, {"ExitWindowsEx(4, 0)"}, 1},
        RequestCase{7, true, kMonitorOff, 0}, RequestCase{255, false, kMonitorOff, 0}));

TEST_F(Executor, WithoutTheRightNoRequestIsMadeButTheDisplayStillGoesOff) {
  os.script.lastErrorAfterAdjust = sys::kErrorNotAllAssigned;
  // Codes 0 to 5 depend on the privilege. When the adjustment leaves kErrorNotAllAssigned they end
  // with the token closed, no request made and 0 returned.
  for (int code = 0; code <= 5; ++code) {
    // The recorder keeps adding to its list, so without clearing it the second round would compare
    // two runs with one.
    os.ClearCalls();
    EXPECT_EQ(ExecutePowerAction(true, static_cast<ShutdownMethod>(code)), 0) << code;
    EXPECT_EQ(os.Calls(), kPrivilegeStep) << code;
  }
  os.ClearCalls();
  ExecutePowerAction(false, smMonitorOff);
  EXPECT_EQ(os.Calls(), After(kPrivilegeStep, kMonitorOff));
}

// Whether the privilege counts as enabled stands on the last error after the adjustment
// alone: neither the adjustment's own result nor the lookup's is tested, and a lookup that
// failed leaves the entry's identifier as it was (zero) for the adjustment.
struct PrivilegeCase {
  const char* name;
  bool lookupSucceeds;
  sys::BOOL adjustResult;
  sys::DWORD lastErrorAfterAdjust;
  // The recorded line carries the identifier used: luid=19 after a successful lookup, luid=0 after
  // a failed one.
  const char* adjustLine;
  bool requestMade;
};

void PrintTo(const PrivilegeCase& c, std::ostream* os) { *os << c.name; }

class PrivilegeVerdict : public Executor, public ::testing::WithParamInterface<PrivilegeCase> {};

TEST_P(PrivilegeVerdict, StandsOnTheLastErrorAfterTheAdjustment) {
  const PrivilegeCase& c = GetParam();
  os.script.lookupSucceeds = c.lookupSucceeds;
  os.script.adjustResult = c.adjustResult;
  os.script.lastErrorAfterAdjust = c.lastErrorAfterAdjust;
  // The adjustment is expected even after a failed lookup, and the token is closed whatever the
  // outcome. Just the request at the end depends on the verdict.
  std::vector<std::string> expected = {"GetVersionExA(148)",
                                       "GetCurrentProcess()",
                                       "OpenProcessToken(-1, 0x28)",
                                       "LookupPrivilegeValueA(null, SeShutdownPrivilege)",
                                       c.adjustLine,
                                       "GetLastError()",
                                       "CloseHandle(token)"};
  if (c.requestMade) expected.push_back("ExitWindowsEx(12, 0)");
  EXPECT_EQ(ExecutePowerAction(true, smPowerOff), c.requestMade ? 1 : 0);
  EXPECT_EQ(os.Calls(), expected);
}

constexpr sys::DWORD kNoSuchPrivilege = 1313;  // what the system says for an unknown identifier

// The first two cases leave a last error of 0 and get their request, although the adjustment
// returned false in one and the lookup failed in the other. In the third, 1313 stops it. The names
// become part of the test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, PrivilegeVerdict,
    ::testing::Values(PrivilegeCase{"AdjustmentFalseButNoError", true, sys::kFalse, 0,
                                    "AdjustTokenPrivileges(token, 0, count=1 luid=19 attr=2, 0, null, null)", true},
                      PrivilegeCase{"LookupFailedButNoError", false, sys::kTrue, 0,
                                    "AdjustTokenPrivileges(token, 0, count=1 luid=0 attr=2, 0, null, null)", true},
                      PrivilegeCase{"LookupFailedAndAdjustmentRefused", false, sys::kFalse, kNoSuchPrivilege,
                                    "AdjustTokenPrivileges(token, 0, count=1 luid=0 attr=2, 0, null, null)", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the platform identifier of the answer is read, and a query that failed leaves the
// record's zero there: not the NT family, so no token step and every request made directly.
TEST_F(Executor, AFailedVersionQueryCountsAsNotTheNtFamily) {
  os.script.versionQuerySucceeds = false;
  EXPECT_EQ(ExecutePowerAction(true, smPowerOff), 1);
  EXPECT_EQ(ExecutePowerAction(false, smSuspend), 1);
  ExecutePowerAction(false, smMonitorOff);
  // The version is asked for again by each action; no answer is kept from one call to the next.
  EXPECT_EQ(os.Calls(), (std::vector<std::string>{"GetVersionExA(148)", "ExitWindowsEx(12, 0)", "GetVersionExA(148)",
                                                  "SetSystemPowerState(1, 0)", "GetVersionExA(148)",
                                                  "SendMessageA(appwnd, 0x112, 0xF170, 2)",
                                                  "DefWindowProcA(appwnd, 0x112, 0xF170, 2)"}));
}

// With no token there is nothing to look up, adjust or close, and the privilege counts as missing:
// logging off gives 0 without a request, while the display is still switched off.
TEST_F(Executor, AFailedTokenOpenGoesStraightToTheDispatch) {
  os.script.tokenOpens = false;
  EXPECT_EQ(ExecutePowerAction(true, smLogOff), 0);
  EXPECT_EQ(os.Calls(),
            (std::vector<std::string>{"GetVersionExA(148)", "GetCurrentProcess()", "OpenProcessToken(-1, 0x28)"}));
  os.ClearCalls();
  ExecutePowerAction(true, smMonitorOff);
  EXPECT_EQ(os.Calls(),
            After({"GetVersionExA(148)", "GetCurrentProcess()", "OpenProcessToken(-1, 0x28)"}, kMonitorOff));
}

// No token call appears between the version query and the request. The flags are the same as on
// the NT family: 2 for an unforced reboot, (0, 1) for a forced hibernation.
TEST_F(Executor, OnTheWindows9xFamilyEveryRequestIsMadeDirectly) {
  os.script.platformId = sys::kVerPlatformWin32Windows;
  EXPECT_EQ(ExecutePowerAction(false, smReboot), 1);
  EXPECT_EQ(ExecutePowerAction(true, smHibernate), 1);
  EXPECT_EQ(os.Calls(), (std::vector<std::string>{"GetVersionExA(148)", "ExitWindowsEx(2, 0)", "GetVersionExA(148)",
                                                  "SetSystemPowerState(0, 1)"}));
}

TEST_F(Executor, ARefusedRequestGivesZeroAndTheMessagesResultIsPassedBack) {
  os.script.exitWindowsResult = sys::kFalse;
  os.script.powerStateResult = sys::kFalse;
  EXPECT_EQ(ExecutePowerAction(true, smPowerOff), 0);
  EXPECT_EQ(ExecutePowerAction(true, smSuspend), 0);
  // The result is not just 0 or 1: for the display it is whatever the default window procedure
  // returned, here 42.
  os.script.defWindowProcResult = 42;
  EXPECT_EQ(ExecutePowerAction(true, smMonitorOff), 42);
}

}  // namespace
