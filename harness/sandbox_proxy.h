// A sandbox's bus proxy in front of a private bus: Debian's xdg-dbus-proxy, started with the
// arguments Flatpak gives it for an application that may talk to the portals only. What the
// application sees of the bus, and the way its connection authenticates, go through it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "harness/child_process.h"

namespace moxel::harness {

class SandboxProxy {
 public:
  // Listens on a socket `name` in `directory` and passes on to the bus at `busAddress` what
  // `policy` lets through.
  SandboxProxy(const std::string& busAddress, const std::string& directory, const std::string& name,
               const std::vector<std::string>& policy = {"--talk=org.freedesktop.portal.*"});
  ~SandboxProxy();
  SandboxProxy(const SandboxProxy&) = delete;
  SandboxProxy& operator=(const SandboxProxy&) = delete;

  // The address the application is given; empty when the proxy did not come up.
  const std::string& Address() const { return address_; }
  // Stops the proxy: what it wrote on its way (its warnings name a connection it dropped).
  std::string Stop();

 private:
  std::unique_ptr<ChildProcess> proxy_;
  std::string address_;
};

}  // namespace moxel::harness
