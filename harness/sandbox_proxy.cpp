#include "harness/sandbox_proxy.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "harness/wait_until.h"

namespace moxel::harness {

namespace {

// The proxy listens once its socket accepts a connection (the socket file appears a moment
// before).
bool Accepts(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  return connected;
}

}  // namespace

SandboxProxy::SandboxProxy(const std::string& busAddress, const std::string& directory, const std::string& name,
                           const std::vector<std::string>& policy) {
  const std::string path = directory + "/" + name;
  std::vector<std::string> argv = {"/usr/bin/xdg-dbus-proxy", busAddress, path, "--filter"};
  argv.insert(argv.end(), policy.begin(), policy.end());
  // Its warnings are few (one for each connection it drops); a pipe holds them until Stop.
  proxy_ = std::make_unique<ChildProcess>(argv, ChildOptions{.output = Stream::kPipe, .errors = Stream::kPipe});
  if (WaitUntil([&] { return !proxy_->Running() || Accepts(path); }, kGiveUpAfter) && proxy_->Running()) {
    address_ = "unix:path=" + path;
  }
}

SandboxProxy::~SandboxProxy() = default;

std::string SandboxProxy::Stop() {
  if (!proxy_) return "";
  if (proxy_->Running()) ::kill(proxy_->Pid(), SIGTERM);
  std::string log = proxy_->ReadToEnd();
  proxy_->Wait();
  proxy_.reset();
  return log;
}

}  // namespace moxel::harness
