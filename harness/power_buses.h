// The buses a program that could make a power request runs against, for the tests and the
// benchmark alike: a private "system" bus with python-dbusmock's logind template on it and an
// empty private "session" bus, their sockets in a scratch directory of their own. A program
// started with ProgramEnvironment() reaches these and never the machine's own buses: a power
// request, should one be made, reaches the stand-in and is seen there.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "harness/bus_client.h"
#include "harness/child_process.h"
#include "harness/dbus_daemon.h"
#include "harness/temp_dir.h"

namespace moxel::harness {

class PowerBuses {
 public:
  // Starts both daemons and logind's stand-in, and waits until it owns its name.
  PowerBuses();
  ~PowerBuses();
  PowerBuses(const PowerBuses&) = delete;
  PowerBuses& operator=(const PowerBuses&) = delete;

  // Nothing may be started against the buses until they are ready.
  bool Ready() const { return problem_.empty(); }
  // Why they are not, when they are not.
  const std::string& Problem() const { return problem_; }

  const std::string& SystemAddress() const { return systemAddress_; }
  const std::string& SessionAddress() const { return sessionAddress_; }
  const std::string& Directory() const { return directory_.Path(); }
  BusClient& System() { return *systemClient_; }
  BusClient& Session() { return *sessionClient_; }

  // The variables that point a program at these buses, at a runtime directory of ours, and
  // at no session of the machine's own.
  Environment Variables() const;
  // Variables(), and the X display `display` as the only one: nothing of the desktop the
  // caller was started from, whose compositor would show the program and could switch the
  // screen off.
  Environment ProgramEnvironment(const std::string& display) const;

  // Puts logind's stand-in back as it started: template state, no calls, no inhibitors.
  // Empty, or what stood in the way.
  std::string ResetLogind();
  // The power requests (harness/power_requests.h) that reached the stand-in since it started
  // or was reset; "?" when it could not be asked.
  std::vector<std::string> PowerRequests();

 private:
  TempDir directory_{"moxel-buses"};
  std::unique_ptr<PrivateBus> systemBus_;
  std::unique_ptr<PrivateBus> sessionBus_;
  std::unique_ptr<ChildProcess> logind_;
  std::unique_ptr<BusClient> systemClient_;
  std::unique_ptr<BusClient> sessionClient_;
  std::string systemAddress_;
  std::string sessionAddress_;
  std::string problem_;
};

}  // namespace moxel::harness
