// The power services the Linux stand-ins talk to, for tests: the private buses with logind's
// stand-in (harness/power_buses.h), started once per test program and stopped at its end.
//
// Safety: InstallPowerServices() must run in main() before RUN_ALL_TESTS. From then on the
// stand-ins open a bus only when its address variable is set, both variables are cleared of
// whatever the caller had, and every test aborts the program unless they point at the
// private buses when it starts. No test can reach the machine's own buses, and DISPLAY and
// WAYLAND_DISPLAY are cleared too, so no display power-off reaches the desktop either.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "harness/bus_client.h"
#include "harness/child_process.h"
#include "harness/held_method.h"
#include "harness/power_buses.h"
#include "harness/power_requests.h"
#include "harness/temp_dir.h"

namespace moxel::test {

// The harness's names as the tests have always spelled them.
using harness::BusClient;
using harness::HeldInhibitor;
using harness::HeldMethod;
using harness::kLogin;
using harness::kLoginManager;
using harness::kLoginPath;
using harness::TempDir;

class PowerServices {
 public:
  static PowerServices& Get();

  const std::string& SystemAddress() const { return buses_->SystemAddress(); }
  const std::string& SessionAddress() const { return buses_->SessionAddress(); }
  const std::string& Directory() const { return buses_->Directory(); }
  BusClient& System() { return buses_->System(); }
  BusClient& Session() { return buses_->Session(); }

  // Puts logind's mock back as it started: template state, no calls, no inhibitors.
  void ResetLogind();
  // The power requests (harness/power_requests.h) that reached logind's mock since the reset.
  std::vector<std::string> PowerRequests() { return buses_->PowerRequests(); }

  // How the real program is started on the X display `display`: against these buses, with no
  // session of the machine's own named to it, its output discarded.
  harness::ChildOptions ProgramOptions(const std::string& display) const;

 private:
  friend class PowerServicesEnvironment;
  void Start();
  void Stop();

  std::unique_ptr<harness::PowerBuses> buses_;
};

void InstallPowerServices();

}  // namespace moxel::test
