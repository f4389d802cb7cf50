#include "harness/silent_server.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace moxel::harness {

namespace {

struct Client {
  int fd = -1;
  std::string lines;  // what came in and is not answered yet
  bool authenticated = false;
};

// Sends what fits; a client that stopped reading loses the rest, as nothing waits here.
void Say(int fd, std::string_view text) {
  [[maybe_unused]] const ssize_t sent = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// One line of the client's side of the authentication, answered as a bus daemon that accepts
// EXTERNAL answers it (libdbus and sd-bus each send their own mix of these).
void Answer(Client& client, std::string_view line) {
  if (line.substr(0, 13) == "AUTH EXTERNAL" || line.substr(0, 4) == "DATA") {
    // With no identity in the line the client is asked for it; with one, it is accepted.
    Say(client.fd, line == "AUTH EXTERNAL" ? "DATA\r\n" : "OK 0123456789abcdef0123456789abcdef\r\n");
  } else if (line == "NEGOTIATE_UNIX_FD") {
    Say(client.fd, "AGREE_UNIX_FD\r\n");
  } else if (line == "BEGIN") {
    client.authenticated = true;
  } else {
    Say(client.fd, "REJECTED EXTERNAL\r\n");
  }
}

// False once the client has hung up.
bool Read(Client& client, SilentServer::Handshake handshake) {
  char buffer[4096];
  const ssize_t got = ::recv(client.fd, buffer, sizeof buffer, MSG_DONTWAIT);
  if (got == 0) return false;
  if (got < 0) return errno == EAGAIN || errno == EINTR;
  if (handshake == SilentServer::Handshake::kNone || client.authenticated) return true;
  client.lines.append(buffer, static_cast<std::size_t>(got));
  for (std::size_t end; !client.authenticated && (end = client.lines.find("\r\n")) != std::string::npos;) {
    std::string line = client.lines.substr(0, end);
    client.lines.erase(0, end + 2);
    // The credentials byte every client sends first.
    if (!line.empty() && line[0] == '\0') line.erase(0, 1);
    Answer(client, line);
  }
  return true;
}

}  // namespace

SilentServer::SilentServer(const std::string& path, Handshake handshake)
    : handshake_(handshake), socket_(path, [this](int listener, int wake) { Serve(listener, wake); }) {}

void SilentServer::Serve(int listener, int wake) {
  std::vector<Client> clients;
  for (;;) {
    std::vector<pollfd> watched{{wake, POLLIN, 0}, {listener, POLLIN, 0}};
    for (const Client& client : clients) watched.push_back({client.fd, POLLIN, 0});
    if (::poll(watched.data(), watched.size(), -1) < 0) continue;
    if (watched[0].revents != 0) break;
    if (watched[1].revents != 0) {
      const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd >= 0) clients.push_back({fd, {}, false});
    }
    for (std::size_t i = 0; i + 2 < watched.size(); ++i) {
      if (watched[i + 2].revents != 0 && !Read(clients[i], handshake_)) {
        ::close(clients[i].fd);
        clients[i].fd = -1;
      }
    }
    std::erase_if(clients, [](const Client& client) { return client.fd < 0; });
  }
  for (const Client& client : clients) ::close(client.fd);
}

std::string Describe(Silence silence) {
  switch (silence) {
    case Silence::kSilentSocket:
      return "SilentSocket";
    case Silence::kAuthenticatesThenSilent:
      return "AuthenticatesThenSilent";
    case Silence::kStoppedDaemon:
      return "StoppedDaemon";
  }
  return "?";
}

SilentBus::SilentBus(Silence silence, const std::string& directory) : silence_(silence) {
  if (silence == Silence::kStoppedDaemon) {
    daemon_ = std::make_unique<PrivateBus>(directory, "stopped");
    address_ = daemon_->Address();
    return;
  }
  server_ = std::make_unique<SilentServer>(
      directory + "/silent.socket", silence == Silence::kSilentSocket ? SilentServer::Handshake::kNone
                                                                      : SilentServer::Handshake::kDbusAuthentication);
  if (server_->Listening()) address_ = server_->BusAddress();
}

SilentBus::~SilentBus() {
  if (stopped_) ::kill(daemon_->Pid(), SIGCONT);
}

void SilentBus::Stop() {
  if (silence_ == Silence::kStoppedDaemon && !stopped_ && daemon_->Pid() > 0) {
    stopped_ = ::kill(daemon_->Pid(), SIGSTOP) == 0;
  }
}

}  // namespace moxel::harness
