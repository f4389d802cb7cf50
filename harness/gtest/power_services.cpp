#include "harness/gtest/power_services.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "system/linux/bus.h"

namespace moxel::test {

namespace {

bool Is(const char* variable, const std::string& expected) {
  const char* value = std::getenv(variable);
  return value != nullptr && !expected.empty() && expected == value;
}

// Aborts the program before a test that would run with any bus but the private ones.
class BusGuard : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo& test) override {
    const PowerServices& services = PowerServices::Get();
    if (!Is("DBUS_SYSTEM_BUS_ADDRESS", services.SystemAddress()) ||
        !Is("DBUS_SESSION_BUS_ADDRESS", services.SessionAddress())) {
      std::fprintf(stderr, "%s.%s: the bus addresses are not the tests' private buses; stopping\n",
                   test.test_suite_name(), test.name());
      std::abort();
    }
  }
};

}  // namespace

class PowerServicesEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { PowerServices::Get().Start(); }
  void TearDown() override { PowerServices::Get().Stop(); }
};

PowerServices& PowerServices::Get() {
  static PowerServices services;
  return services;
}

void PowerServices::Start() {
  buses_ = std::make_unique<harness::PowerBuses>();
  ASSERT_TRUE(buses_->Ready()) << buses_->Problem();
  for (const auto& [name, value] : buses_->Variables()) ::setenv(name.c_str(), value.c_str(), 1);
  // No session of the machine's own is named; a test that needs one chooses it.
  ::unsetenv("XDG_SESSION_ID");
}

void PowerServices::Stop() { buses_.reset(); }

void PowerServices::ResetLogind() {
  const std::string problem = buses_->ResetLogind();
  ASSERT_TRUE(problem.empty()) << problem;
}

harness::ChildOptions PowerServices::ProgramOptions(const std::string& display) const {
  return {.environment = buses_->ProgramEnvironment(display),
          .output = harness::Stream::kDiscard,
          .errors = harness::Stream::kDiscard};
}

void InstallPowerServices() {
  sys::standin::RequireExplicitBusAddresses();
  ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  // The display power-off tries the displays too: only those a test names itself.
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  ::testing::AddGlobalTestEnvironment(new PowerServicesEnvironment);
  ::testing::UnitTest::GetInstance()->listeners().Append(new BusGuard);
}

}  // namespace moxel::test
