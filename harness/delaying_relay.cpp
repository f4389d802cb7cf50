#include "harness/delaying_relay.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace moxel::harness {

namespace {

using Clock = std::chrono::steady_clock;

// The socket path of a "unix:path=...[,guid=...]" address; empty for any other kind.
std::string SocketPath(const std::string& busAddress) {
  const std::string prefix = "unix:path=";
  if (busAddress.rfind(prefix, 0) != 0) return {};
  const std::string rest = busAddress.substr(prefix.size());
  return rest.substr(0, rest.find(','));
}

// False when the peer has gone. The messages here are a few hundred bytes: a blocking send
// finishes at once unless the peer stopped reading, and then the test fails on its own.
bool SendAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

struct Pair {
  int client = -1;
  int upstream = -1;
  Clock::time_point release;
  std::string held;  // the daemon's words not yet passed on
  bool open = true;
};

// What came from `from`, or nullopt once it has hung up.
std::optional<std::string> Receive(int from) {
  char buffer[4096];
  const ssize_t got = ::recv(from, buffer, sizeof buffer, MSG_DONTWAIT);
  if (got == 0) return std::nullopt;
  if (got < 0) return errno == EAGAIN || errno == EINTR ? std::optional<std::string>(std::string()) : std::nullopt;
  return std::string(buffer, static_cast<std::size_t>(got));
}

}  // namespace

DelayingRelay::DelayingRelay(const std::string& path, const std::string& busAddress, std::chrono::milliseconds delay)
    : target_(SocketPath(busAddress)),
      delay_(delay),
      socket_(path, [this](int listener, int wake) { Serve(listener, wake); }) {}

void DelayingRelay::Serve(int listener, int wake) {
  std::vector<Pair> pairs;
  bool firstClient = true;
  for (;;) {
    std::vector<pollfd> watched{{wake, POLLIN, 0}, {listener, POLLIN, 0}};
    int timeoutMs = -1;
    const Clock::time_point now = Clock::now();
    for (const Pair& pair : pairs) {
      watched.push_back({pair.client, POLLIN, 0});
      watched.push_back({pair.upstream, POLLIN, 0});
      if (!pair.held.empty()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(pair.release - now).count();
        const int wait = static_cast<int>(std::max<decltype(left)>(left, 0));
        timeoutMs = timeoutMs < 0 ? wait : std::min(timeoutMs, wait);
      }
    }
    if (::poll(watched.data(), watched.size(), timeoutMs) < 0 && errno != EINTR) break;
    if (watched[0].revents != 0) break;
    // Only the pairs in this poll have their answers in `watched`: one accepted now waits for
    // the next round.
    const std::size_t polled = pairs.size();
    if (watched[1].revents != 0) {
      const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      const int upstream = client >= 0 ? ConnectTo(target_) : -1;
      if (upstream >= 0) {
        pairs.push_back({client, upstream, Clock::now() + (firstClient ? delay_ : std::chrono::milliseconds(0)), {}});
        firstClient = false;
      } else if (client >= 0) {
        ::close(client);
      }
    }
    for (std::size_t i = 0; i < polled; ++i) {
      Pair& pair = pairs[i];
      if (watched[2 + 2 * i].revents != 0) {
        const auto words = Receive(pair.client);
        pair.open = words && SendAll(pair.upstream, words->data(), words->size());
      }
      if (pair.open && watched[3 + 2 * i].revents != 0) {
        const auto words = Receive(pair.upstream);
        pair.open = words.has_value();
        if (words) pair.held += *words;
      }
      if (pair.open && !pair.held.empty() && Clock::now() >= pair.release) {
        pair.open = SendAll(pair.client, pair.held.data(), pair.held.size());
        pair.held.clear();
      }
      if (!pair.open) {
        ::close(pair.client);
        ::close(pair.upstream);
      }
    }
    std::erase_if(pairs, [](const Pair& pair) { return !pair.open; });
  }
  for (const Pair& pair : pairs) {
    ::close(pair.client);
    ::close(pair.upstream);
  }
}

}  // namespace moxel::harness
