// Servers that accept connections and then never answer, as a daemon or compositor that hangs
// or is overloaded does: the kernel still completes each connection, and what the client
// writes is read and dropped. One kind says nothing at all; the other first goes through
// D-Bus authentication (SASL EXTERNAL) as a bus does, so the client gets as far as sending
// Hello, which nobody answers.
#pragma once

#include <memory>
#include <string>

#include "harness/dbus_daemon.h"
#include "harness/serving_socket.h"

namespace moxel::harness {

class SilentServer {
 public:
  enum class Handshake {
    kNone,                // silent from the first byte
    kDbusAuthentication,  // accepts any client's authentication, then silent
  };

  // Listens on a Unix socket at `path` (which must not exist yet).
  SilentServer(const std::string& path, Handshake handshake);
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  // False when the socket could not be made.
  bool Listening() const { return socket_.Listening(); }
  const std::string& Path() const { return socket_.Path(); }
  // As a D-Bus address.
  std::string BusAddress() const { return "unix:path=" + Path(); }

 private:
  void Serve(int listener, int wake);

  Handshake handshake_;
  ServingSocket socket_;  // last: its thread reads the members above
};

// A bus that does not answer, in one of the three ways a test starts: a stopped daemon
// answers until Stop() (SIGSTOP), as one does that hangs during a run; the others never do.
enum class Silence { kSilentSocket, kAuthenticatesThenSilent, kStoppedDaemon };

// For test names: "SilentSocket", "AuthenticatesThenSilent", "StoppedDaemon".
std::string Describe(Silence silence);

class SilentBus {
 public:
  // Its socket goes in `directory`.
  SilentBus(Silence silence, const std::string& directory);
  // A stopped daemon is let go on (SIGCONT), so it ends when asked to.
  ~SilentBus();
  SilentBus(const SilentBus&) = delete;
  SilentBus& operator=(const SilentBus&) = delete;

  // Empty when the bus could not be set up.
  const std::string& Address() const { return address_; }
  // From now on nothing answers.
  void Stop();

 private:
  Silence silence_;
  std::unique_ptr<PrivateBus> daemon_;
  std::unique_ptr<SilentServer> server_;
  std::string address_;
  bool stopped_ = false;
};

}  // namespace moxel::harness
