#include "tests/support/system/power_services.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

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
  directory_ = std::make_unique<TempDir>();
  systemBus_ = std::make_unique<harness::PrivateBus>(Directory(), "system");
  sessionBus_ = std::make_unique<harness::PrivateBus>(Directory(), "session");
  ASSERT_FALSE(systemBus_->Address().empty()) << "the private system bus did not start";
  ASSERT_FALSE(sessionBus_->Address().empty()) << "the private session bus did not start";
  systemAddress_ = systemBus_->Address();
  sessionAddress_ = sessionBus_->Address();
  ::setenv("DBUS_SYSTEM_BUS_ADDRESS", systemAddress_.c_str(), 1);
  ::setenv("DBUS_SESSION_BUS_ADDRESS", sessionAddress_.c_str(), 1);
  // sd-bus looks for a user bus here when no session address is given.
  ::setenv("XDG_RUNTIME_DIR", Directory().c_str(), 1);

  logind_ = harness::StartDbusMock({"--template", "logind"}, systemAddress_, sessionAddress_);
  systemClient_ = std::make_unique<BusClient>(systemAddress_);
  sessionClient_ = std::make_unique<BusClient>(sessionAddress_);
  ASSERT_TRUE(systemClient_->WaitForName(kLogin, std::chrono::seconds(20)))
      << "dbusmock's logind did not come up (is python3-dbusmock installed?)";
}

void PowerServices::Stop() {
  systemClient_.reset();
  sessionClient_.reset();
  logind_.reset();
  sessionBus_.reset();
  systemBus_.reset();
  directory_.reset();
}

void PowerServices::ResetLogind() {
  BusClient& bus = System();
  bus.Reset(kLogin, kLoginPath);
  // The mock drops a released inhibitor when it notices the closed descriptor, a moment later.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (bus.InhibitorCount() != 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(bus.InhibitorCount(), 0u) << "an inhibitor of an earlier test is still held";
  // Last, so the log holds only what the test itself causes.
  bus.ClearCalls(kLogin, kLoginPath);
}

harness::ChildOptions PowerServices::ProgramOptions(const std::string& display) const {
  return {.environment = {{"DISPLAY", display},
                          {"QT_QPA_PLATFORM", "xcb"},
                          // Nothing of the desktop the tests were started from: its compositor
                          // would show the program and could switch the screen off.
                          {"WAYLAND_DISPLAY", ""},
                          {"XDG_RUNTIME_DIR", Directory()},
                          {"DBUS_SYSTEM_BUS_ADDRESS", systemAddress_},
                          {"DBUS_SESSION_BUS_ADDRESS", sessionAddress_},
                          {"XDG_SESSION_ID", ""}},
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
