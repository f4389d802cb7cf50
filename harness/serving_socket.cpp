/*
 * Binds and listens in the constructor, then runs the caller's function on a thread with the
 * listener and an eventfd. A setup step that fails up to listen() leaves listener_ at -1 and
 * starts no thread. ConnectTo is the client side, with the same path check.
 */
#include "harness/serving_socket.h"

#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace moxel::harness {

namespace {

std::optional<sockaddr_un> SocketAddress(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path holds 108 bytes on Linux, so 107 characters fit beside the terminating null.
  if (path.empty() || path.size() >= sizeof address.sun_path) return std::nullopt;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

}  // namespace

ServingSocket::ServingSocket(const std::string& path, Serve serve) : path_(path) {
  const auto address = SocketAddress(path);
  if (!address) return;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 || ::listen(fd, 64) != 0) {
    ::close(fd);
    return;
  }
  // Set only after bind and listen succeed, so the destructor never unlinks a file that was
  // already at the path.
  listener_ = fd;
  wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  thread_ = std::thread([serve = std::move(serve), listener = listener_, wake = wake_] { serve(listener, wake); });
}

ServingSocket::~ServingSocket() {
  if (thread_.joinable()) {
    const std::uint64_t one = 1;
    // The eventfd stays readable until read, so a thread busy elsewhere still sees the wake at its
    // next poll.
    [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
    thread_.join();
  }
  if (wake_ >= 0) ::close(wake_);
  if (listener_ >= 0) {
    ::close(listener_);
    ::unlink(path_.c_str());
  }
}

int ConnectTo(const std::string& path) {
  const auto address = SocketAddress(path);
  if (!address) return -1;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace moxel::harness
