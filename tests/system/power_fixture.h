// What the power stand-ins' tests share: a clean logind mock per test and the requests that
// reached it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "system/table.h"
#include "tests/support/system/power_services.h"

namespace moxel::test {

// Sets (or, given nullptr, removes) an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) previous_ = old;
    Set(value);
  }
  ~ScopedEnv() { Set(previous_ ? previous_->c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Set(const char* value) {
    if (value != nullptr) {
      ::setenv(name_.c_str(), value, 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  std::string name_;
  std::optional<std::string> previous_;
};

class PowerServicesTest : public ::testing::Test {
 protected:
  void SetUp() override { services_.ResetLogind(); }

  BusClient& Logind() { return services_.System(); }
  PowerServices& Services() { return services_; }

  // The calls logind's manager received, without the read-only queries the stand-ins make
  // before deciding (Can..., List..., Get...).
  std::vector<std::string> Requests() {
    std::vector<std::string> requests;
    for (const std::string& call : Logind().Calls(kLogin, kLoginPath)) {
      if (call.rfind("Can", 0) != 0 && call.rfind("List", 0) != 0 && call.rfind("Get", 0) != 0) {
        requests.push_back(call);
      }
    }
    return requests;
  }

  void OverrideLogind(const std::string& method, const std::string& in, const std::string& out,
                      const std::string& code) {
    Logind().AddMethod(kLogin, kLoginPath, kLoginManager, method, in, out, code);
  }

  const sys::Table& Os() { return sys::Sys(); }

 private:
  PowerServices& services_ = PowerServices::Get();
  // The caller's own session is chosen per test.
  ScopedEnv sessionId_{"XDG_SESSION_ID", nullptr};
};

}  // namespace moxel::test
