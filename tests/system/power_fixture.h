// What the power stand-ins' tests share: a clean logind mock per test and the requests that
// reached it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "harness/dbus_daemon.h"
#include "harness/gtest/power_services.h"
#include "harness/scoped_env.h"
#include "harness/wait_until.h"
#include "system/table.h"

namespace moxel::test {

using harness::ScopedEnv;

// A desktop's service as a python-dbusmock object on the private session bus, with its real
// name, path and interface. Gone from the bus when this goes, so the next test does not find
// it still there.
class SessionServiceMock {
 public:
  SessionServiceMock(const std::string& service, const std::string& path, const std::string& interface)
      : service_(service) {
    PowerServices& services = PowerServices::Get();
    mock_ = harness::StartDbusMock({"--session", service, path, interface}, services.SystemAddress(),
                                   services.SessionAddress());
    ready_ = services.Session().WaitForName(service, harness::kGiveUpAfter);
  }
  ~SessionServiceMock() {
    mock_.reset();
    EXPECT_TRUE(harness::WaitUntil([&] { return !PowerServices::Get().Session().NameHasOwner(service_); },
                                   harness::kGiveUpAfter));
  }
  SessionServiceMock(const SessionServiceMock&) = delete;
  SessionServiceMock& operator=(const SessionServiceMock&) = delete;

  // Its name is on the bus.
  bool Ready() const { return ready_; }

 private:
  std::string service_;
  std::unique_ptr<harness::ChildProcess> mock_;
  bool ready_ = false;
};

class PowerServicesTest : public ::testing::Test {
 protected:
  void SetUp() override { services_.ResetLogind(); }

  BusClient& Logind() { return services_.System(); }
  PowerServices& Services() { return services_; }

  // The requests logind's manager received (harness/power_requests.h says what counts).
  std::vector<std::string> Requests() { return services_.PowerRequests(); }

  // A request is sent and its caller goes on; what reached the mock is read once `count`
  // requests have arrived (or, after a generous deadline, whatever did).
  std::vector<std::string> ArrivedRequests(std::size_t count = 1) {
    std::vector<std::string> seen;
    harness::WaitUntil([&] { return (seen = Requests()).size() >= count; }, harness::kGiveUpAfter);
    return seen;
  }

  void OverrideLogind(const std::string& method, const std::string& in, const std::string& out,
                      const std::string& code) {
    Logind().AddMethod(kLogin, kLoginPath, kLoginManager, method, in, out, code);
  }

  const sys::Table& Os() { return sys::Sys(); }

  // The executor's privilege step, call for call: the last error it leaves.
  sys::DWORD EnableShutdownPrivilege() {
    const sys::Table& os = Os();
    sys::HANDLE token = nullptr;
    if (!os.OpenProcessToken(os.GetCurrentProcess(), sys::kTokenAdjustPrivileges | sys::kTokenQuery, &token)) {
      return os.GetLastError();
    }
    sys::TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    os.LookupPrivilegeValueA(nullptr, sys::kSeShutdownName, &privileges.Privileges[0].Luid);
    privileges.Privileges[0].Attributes = sys::kSePrivilegeEnabled;
    os.AdjustTokenPrivileges(token, sys::kFalse, &privileges, 0, nullptr, nullptr);
    const sys::DWORD error = os.GetLastError();
    os.CloseHandle(token);
    return error;
  }

 private:
  PowerServices& services_ = PowerServices::Get();
  // The caller's own session is chosen per test.
  ScopedEnv sessionId_{"XDG_SESSION_ID", nullptr};
};

}  // namespace moxel::test
