// The buses every program of the benchmark runs against: a private "system" bus with
// python-dbusmock's logind template on it and an empty private "session" bus. The real
// buses of the machine are never handed to a program: a power request, should one ever be
// made, reaches the stand-in and is counted.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/harness/child_process.h"
#include "tests/support/harness/dbus_daemon.h"

namespace moxel::bench {

class PrivateBuses {
 public:
  PrivateBuses();
  ~PrivateBuses();
  PrivateBuses(const PrivateBuses&) = delete;
  PrivateBuses& operator=(const PrivateBuses&) = delete;

  // Both daemons listen and logind's stand-in owns its name. Until then nothing may start.
  bool Ready() const { return ready_; }
  // Why not, when not.
  const std::string& Problem() const { return problem_; }
  // The variables that point a program at these buses (and at a runtime directory of ours).
  harness::Environment Variables() const;
  // The power requests (PowerOff, Reboot, Suspend, Hibernate, TerminateSession, ...) that
  // reached the stand-in so far; "?" when it could not be asked.
  std::vector<std::string> PowerRequests();

 private:
  std::string directory_;
  std::unique_ptr<harness::PrivateBus> systemBus_;
  std::unique_ptr<harness::PrivateBus> sessionBus_;
  std::unique_ptr<harness::ChildProcess> logind_;
  std::string systemAddress_;
  std::string sessionAddress_;
  bool ready_ = false;
  std::string problem_;
};

}  // namespace moxel::bench
