#include "harness/dbus_daemon.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "harness/wait_until.h"

namespace moxel::harness {

PrivateBus::PrivateBus(const std::string& directory, const std::string& name) {
  const std::string config = directory + "/" + name + ".conf";
  std::ofstream(config) << R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=)" << directory
                        << "/" << name << R"(.socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
  // --print-address=1 writes the address once the daemon listens; its complaint about the
  // file-descriptor limit in a container is noise.
  daemon_ = std::make_unique<ChildProcess>(std::vector<std::string>{"/usr/bin/dbus-daemon", "--config-file=" + config,
                                                                    "--print-address=1", "--nofork", "--nopidfile"},
                                           ChildOptions{.output = Stream::kPipe, .errors = Stream::kDiscard});
  address_ = daemon_->ReadLine(kGiveUpAfter);
}

std::unique_ptr<ChildProcess> StartDbusMock(const std::vector<std::string>& arguments, const std::string& systemAddress,
                                            const std::string& sessionAddress) {
  // Debian's python3, which has the dbusmock package, whatever python3 comes first on PATH.
  std::vector<std::string> argv = {"/usr/bin/python3", "-m", "dbusmock"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // The mock logs every call on its standard output: nobody reads it (the calls are asked for
  // over the bus), and a pipe left unread would stop the mock once full. Its errors say why
  // it did not come up.
  return std::make_unique<ChildProcess>(argv,
                                        ChildOptions{.environment = {{"DBUS_SYSTEM_BUS_ADDRESS", systemAddress},
                                                                     {"DBUS_SESSION_BUS_ADDRESS", sessionAddress}},
                                                     .output = Stream::kDiscard});
}

}  // namespace moxel::harness
