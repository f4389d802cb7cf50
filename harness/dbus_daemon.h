// Private D-Bus daemons and python-dbusmock on them: a program started against these reaches
// only the stand-ins started here, never the machine's own buses.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "harness/child_process.h"

namespace moxel::harness {

// A dbus-daemon listening on a socket in `directory`. Its configuration lets any client own
// any name and call anything, and activates no services, so only what is started on purpose
// is there.
class PrivateBus {
 public:
  PrivateBus(const std::string& directory, const std::string& name);
  // Empty when the daemon did not come up.
  const std::string& Address() const { return address_; }
  // The daemon's process, for a test that stops it (SIGSTOP) as a daemon hangs; -1 when none.
  pid_t Pid() const { return daemon_ ? daemon_->Pid() : -1; }

 private:
  std::unique_ptr<ChildProcess> daemon_;
  std::string address_;
};

// python3 -m dbusmock with `arguments`, attached to the given buses.
std::unique_ptr<ChildProcess> StartDbusMock(const std::vector<std::string>& arguments, const std::string& systemAddress,
                                            const std::string& sessionAddress);

}  // namespace moxel::harness
