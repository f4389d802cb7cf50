#include "system/linux/sandbox_bus.h"

#include "system/linux/bus.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace sys::standin {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// BEGIN on a line of its own, after the line before it.
constexpr std::string_view kBeginLine = "\r\nBEGIN\r\n";

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// A value of a D-Bus address, its %XX escapes undone; nothing when one is malformed.
std::optional<std::string> Unescaped(std::string_view value) {
  std::string plain;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '%') {
      plain += value[i];
      continue;
    }
    if (i + 2 >= value.size()) return std::nullopt;
    unsigned byte = 0;
    const char* digits = value.data() + i + 1;
    const std::from_chars_result read = std::from_chars(digits, digits + 2, byte, 16);
    if (read.ec != std::errc() || read.ptr != digits + 2) return std::nullopt;
    plain += static_cast<char>(byte);
    i += 2;
  }
  return plain;
}

struct SocketAddress {
  sockaddr_un address{};
  socklen_t length = 0;
};

// The socket the address's first entry names, when it is unix:path= or unix:abstract=.
std::optional<SocketAddress> UnixSocketOf(std::string_view address) {
  std::string_view entry = address.substr(0, address.find(';'));
  constexpr std::string_view kTransport = "unix:";
  if (entry.substr(0, kTransport.size()) != kTransport) return std::nullopt;
  entry.remove_prefix(kTransport.size());
  std::optional<std::string> path;
  bool abstract = false;
  while (!entry.empty()) {
    const std::string_view pair = entry.substr(0, entry.find(','));
    entry.remove_prefix(std::min(entry.size(), pair.size() + 1));
    const std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view key = pair.substr(0, equals);
    if (key != "path" && key != "abstract") continue;
    if (path) return std::nullopt;  // both named: not an address sd-bus would take either
    path = Unescaped(pair.substr(equals + 1));
    if (!path || path->empty()) return std::nullopt;
    abstract = key == "abstract";
  }
  if (!path) return std::nullopt;
  SocketAddress socket;
  socket.address.sun_family = AF_UNIX;
  const std::size_t offset = abstract ? 1 : 0;  // an abstract name starts with a NUL byte
  if (offset + path->size() >= sizeof(socket.address.sun_path)) return std::nullopt;
  std::memcpy(socket.address.sun_path + offset, path->data(), path->size());
  socket.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path->size() + (abstract ? 0 : 1));
  return socket;
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::size_t LinesIn(std::string_view text) {
  std::size_t lines = 0;
  for (std::size_t at = text.find(kLineEnd); at != std::string_view::npos; at = text.find(kLineEnd, at + 2)) ++lines;
  return lines;
}

// Waits until `lines` whole answer lines have arrived on `fd`, leaving them unread for sd-bus:
// 0, also when the daemon closed the connection (sd-bus then reports that itself), or a
// negative errno.
int AwaitAnswers(int fd, std::size_t lines, std::uint64_t deadlineUsec) {
  char seen[1024];
  for (;;) {
    const ssize_t peeked = ::recv(fd, seen, sizeof(seen), MSG_PEEK | MSG_DONTWAIT);
    if (peeked == 0) return 0;
    if (peeked > 0 && (LinesIn(std::string_view(seen, static_cast<std::size_t>(peeked))) >= lines ||
                       static_cast<std::size_t>(peeked) == sizeof(seen))) {
      return 0;
    }
    if (peeked < 0 && errno != EAGAIN && errno != EINTR) return -errno;
    const std::uint64_t now = DeadlineAfter(0);
    if (now >= deadlineUsec) return -ETIMEDOUT;
    pollfd watched{fd, POLLIN, 0};
    const std::uint64_t leftMs = (deadlineUsec - now + 999) / 1000;
    if (::poll(&watched, 1, static_cast<int>(std::min<std::uint64_t>(leftMs, 60'000))) < 0 && errno != EINTR) {
      return -errno;
    }
  }
}

}  // namespace

// Why: sd-bus sends its whole authentication in one write, BEGIN included, before the daemon
// has answered. The sandbox's proxy (xdg-dbus-proxy 0.1.4, as Debian 12 ships it) takes the
// client's BEGIN as the end of the authentication on both sides, so it reads the daemon's
// answers that follow ("DATA", "OK <guid>", "AGREE_UNIX_FD") as a message header, logs "Invalid
// message header read" and drops the connection. Holding the BEGIN back until the answers
// have passed the proxy is what libdbus does by waiting for each answer. sd-bus has no
// setting for it, so it writes its lines into a socket pair of ours, from which they are
// passed on, and the bus socket then takes the pair's place under the same descriptor.
int OpenBehindSandboxProxy(const std::string& address, std::uint64_t timeoutUsec, sd_bus** opened) {
  const std::optional<SocketAddress> target = UnixSocketOf(address);
  if (!target) return -EAFNOSUPPORT;
  const std::uint64_t deadlineUsec = DeadlineAfter(timeoutUsec);

  Descriptor daemon(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (daemon.Get() < 0) return -errno;
  // Non-blocking: a daemon that stopped accepting fails the connection instead of holding it.
  if (::connect(daemon.Get(), reinterpret_cast<const sockaddr*>(&target->address), target->length) < 0) return -errno;
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair) < 0) return -errno;
  Descriptor busSide(pair[0]);
  Descriptor ours(pair[1]);

  sd_bus* bus = nullptr;
  int r = sd_bus_new(&bus);
  if (r < 0) return r;
  if ((r = sd_bus_set_fd(bus, busSide.Get(), busSide.Get())) < 0) {
    sd_bus_unref(bus);
    return r;
  }
  const int busFd = busSide.Release();  // the connection's now, closed with it
  if ((r = sd_bus_set_bus_client(bus, 1)) < 0 || (r = sd_bus_start(bus)) < 0) {
    sd_bus_close_unref(bus);
    return r;
  }
  // sd_bus_start has written the authentication: a few dozen bytes, all in the pair by now.
  char written[512];
  const ssize_t size = ::recv(ours.Get(), written, sizeof(written), MSG_DONTWAIT);
  if (size <= 0) {
    r = size < 0 ? -errno : -EPROTO;
    sd_bus_close_unref(bus);
    return r;
  }
  const std::string_view lines(written, static_cast<std::size_t>(size));
  std::size_t begin = lines.find(kBeginLine);
  if (begin != std::string_view::npos) begin += kLineEnd.size();
  const std::string_view asked = lines.substr(0, begin);
  r = WriteAll(daemon.Get(), asked) ? 0 : -EPIPE;
  if (r == 0 && begin != std::string_view::npos) {
    r = AwaitAnswers(daemon.Get(), LinesIn(asked), deadlineUsec);
    if (r == 0 && !WriteAll(daemon.Get(), lines.substr(begin))) r = -EPIPE;
  }
  // From here on sd-bus reads the answers, and writes, on the bus socket itself.
  if (r == 0 && ::dup3(daemon.Get(), busFd, O_CLOEXEC) < 0) r = -errno;
  if (r < 0) {
    sd_bus_close_unref(bus);
    return r;
  }
  *opened = bus;
  return 0;
}

}  // namespace sys::standin
