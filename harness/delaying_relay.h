// A socket in front of a bus daemon that holds back everything the daemon says to the first
// client for a while, as a bus under load answers a program that starts: the daemon itself
// works, and every later client (and the first one, once the delay is over) is relayed at
// once. A stopped daemon could not tell the first client from the others, and counting the
// delay from the client's connection, not from the test's start, keeps it the same however
// slowly the client starts.
#pragma once

#include <chrono>
#include <string>

#include "harness/serving_socket.h"

namespace moxel::harness {

class DelayingRelay {
 public:
  // Listens on a Unix socket at `path` (which must not exist yet) and relays each client to
  // the bus at `busAddress` ("unix:path=..."), the first one's answers `delay` late.
  DelayingRelay(const std::string& path, const std::string& busAddress, std::chrono::milliseconds delay);
  DelayingRelay(const DelayingRelay&) = delete;
  DelayingRelay& operator=(const DelayingRelay&) = delete;

  // False when the socket could not be made or the bus's address names no socket.
  bool Listening() const { return !target_.empty() && socket_.Listening(); }
  // As a D-Bus address.
  std::string BusAddress() const { return "unix:path=" + socket_.Path(); }

 private:
  void Serve(int listener, int wake);

  std::string target_;
  std::chrono::milliseconds delay_;
  ServingSocket socket_;  // last: its thread reads the members above
};

}  // namespace moxel::harness
