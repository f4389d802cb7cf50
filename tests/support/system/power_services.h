// The power services the Linux stand-ins talk to, for tests: a private "system" bus with
// python-dbusmock's logind template on it and an empty private "session" bus, both started
// once per test program and stopped at its end.
//
// Safety: InstallPowerServices() must run in main() before RUN_ALL_TESTS. From then on the
// stand-ins open a bus only when its address variable is set, both variables are cleared of
// whatever the caller had, and every test aborts the program unless they point at the
// private buses when it starts. No test can reach the machine's own buses, and DISPLAY and
// WAYLAND_DISPLAY are cleared too, so no display power-off reaches the desktop either.
#pragma once

#include <memory>
#include <string>

#include "tests/support/harness/child_process.h"
#include "tests/support/harness/dbus_daemon.h"
#include "tests/support/system/private_bus.h"

namespace moxel::test {

inline constexpr const char* kLogin = "org.freedesktop.login1";
inline constexpr const char* kLoginPath = "/org/freedesktop/login1";
inline constexpr const char* kLoginManager = "org.freedesktop.login1.Manager";

class PowerServices {
 public:
  static PowerServices& Get();

  const std::string& SystemAddress() const { return systemAddress_; }
  const std::string& SessionAddress() const { return sessionAddress_; }
  const std::string& Directory() const { return directory_->Path(); }
  BusClient& System() { return *systemClient_; }
  BusClient& Session() { return *sessionClient_; }

  // Puts logind's mock back as it started: template state, no calls, no inhibitors.
  void ResetLogind();

  // How the real program is started on the X display `display`: against these buses, with no
  // session of the machine's own named to it, its output discarded.
  harness::ChildOptions ProgramOptions(const std::string& display) const;

 private:
  friend class PowerServicesEnvironment;
  void Start();
  void Stop();

  std::unique_ptr<TempDir> directory_;
  std::unique_ptr<harness::PrivateBus> systemBus_;
  std::unique_ptr<harness::PrivateBus> sessionBus_;
  std::unique_ptr<harness::ChildProcess> logind_;
  std::unique_ptr<BusClient> systemClient_;
  std::unique_ptr<BusClient> sessionClient_;
  std::string systemAddress_;
  std::string sessionAddress_;
};

void InstallPowerServices();

}  // namespace moxel::test
