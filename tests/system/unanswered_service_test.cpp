// A service that does not answer never holds the caller: a power request returns once it is
// sent while its answer is still to come (polkit may be asking for a password), and a logind
// that leaves a check unanswered counts as absent. The mock is held inside the method until
// the test lets it go, so a caller that waited for the answer would not return before that.
#include <optional>
#include <string>
#include <vector>

#include "harness/held_method.h"
#include "system/linux/request_courier.h"
#include "tests/system/power_fixture.h"

namespace moxel::test {
namespace {

using namespace std::chrono_literals;

class UnansweredService : public PowerServicesTest {
 protected:
  // Whatever the test did, the mock is let go, and its answer collected, before the next test.
  void TearDown() override {
    held_.reset();
    EXPECT_TRUE(harness::WaitUntil([] { return sys::standin::RequestsInFlight() == 0; }, harness::kGiveUpAfter));
  }

  const HeldMethod& Hold(const std::string& method, const std::string& in, const std::string& out,
                         const std::string& answer) {
    return held_.emplace(Logind(), kLogin, kLoginPath, kLoginManager, method, in, out, answer);
  }

 private:
  std::optional<HeldMethod> held_;
};

TEST_F(UnansweredService, ARequestReturnsOnceSentAndItsAnswerIsCollectedLater) {
  const HeldMethod& powerOff = Hold("PowerOff", "b", "", "");
  EXPECT_TRUE(sys::Sys().ExitWindowsEx(sys::kEwxPowerOff | sys::kEwxForce, 0));
  ASSERT_TRUE(harness::WaitUntil([&] { return powerOff.Arrived(); }, harness::kGiveUpAfter))
      << "the request never reached logind";
  EXPECT_EQ(sys::standin::RequestsInFlight(), 1u) << "its answer is still to come";
  powerOff.Release();
  EXPECT_TRUE(harness::WaitUntil([] { return sys::standin::RequestsInFlight() == 0; }, harness::kGiveUpAfter));
  EXPECT_EQ(Requests(), std::vector<std::string>{"PowerOff(true)"});
}

TEST_F(UnansweredService, AnUnansweredInhibitorListStopsAnUnforcedRequest) {
  Hold("ListInhibitors", "", "a(ssssuu)", "ret = []");
  EXPECT_FALSE(sys::Sys().SetSystemPowerState(1, 0));
  EXPECT_EQ(sys::standin::RequestsInFlight(), 0u) << "nothing was sent";
}

TEST_F(UnansweredService, AnUnansweredVerdictLeavesThePrivilegeUnassigned) {
  Hold("CanPowerOff", "", "s", "ret = 'yes'");
  EXPECT_EQ(EnableShutdownPrivilege(), sys::kErrorNotAllAssigned);
}

}  // namespace
}  // namespace moxel::test
