#include "system/linux/wayland_socket.h"

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace sys::standin {

namespace {

using Clock = std::chrono::steady_clock;

// Waits for `events` on `fd` until `deadline`: false when it passed first.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd waiting{fd, events, 0};
    const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

// wl_display.sync with the new callback's id: object 1 (the display), opcode 0, and the
// message's size in the upper half of the second word, in the machine's byte order as the
// protocol has it.
constexpr std::uint32_t kDisplayObject = 1;
constexpr std::uint32_t kSyncOpcode = 0;
constexpr std::uint32_t kCallbackObject = 2;
constexpr std::uint32_t kSyncSize = 3 * sizeof(std::uint32_t);

bool SendSync(int fd, Clock::time_point deadline) {
  const std::uint32_t request[] = {kDisplayObject, (kSyncSize << 16) | kSyncOpcode, kCallbackObject};
  if (!WaitFor(fd, POLLOUT, deadline)) return false;
  ssize_t sent = -1;
  do {
    sent = ::send(fd, request, sizeof request, MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  return sent == static_cast<ssize_t>(sizeof request);
}

// Any event counts as an answer: a compositor sends none before it has read a request.
bool ReadsAnswer(int fd, Clock::time_point deadline) {
  for (;;) {
    if (!WaitFor(fd, POLLIN, deadline)) return false;
    char event[64];
    const ssize_t got = ::recv(fd, event, sizeof event, MSG_DONTWAIT);
    if (got > 0) return true;
    if (got == 0 || (errno != EINTR && errno != EAGAIN)) return false;
  }
}

}  // namespace

std::string WaylandSocketPath() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  if (name == nullptr || *name == '\0') return {};
  if (*name == '/') return name;
  const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
  if (runtimeDir == nullptr || *runtimeDir == '\0') return {};
  return std::string(runtimeDir) + "/" + name;
}

// Non-blocking: a compositor that stopped accepting has a full backlog, on which a blocking
// connect waits for good.
int ConnectToWayland(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  int connected = -1;
  do {
    connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (connected != 0 && errno == EINTR);
  if (connected != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool WaylandCompositorAnswers(std::chrono::milliseconds patience) {
  const Clock::time_point deadline = Clock::now() + patience;
  const int fd = ConnectToWayland(WaylandSocketPath());
  if (fd < 0) return false;
  const bool answered = SendSync(fd, deadline) && ReadsAnswer(fd, deadline);
  ::close(fd);
  return answered;
}

}  // namespace sys::standin
