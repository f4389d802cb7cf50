// A Unix socket listening at a path, with a thread of its own that serves it until the end,
// for the servers the tests put in a program's way: each gives the thread its way of serving,
// which watches `wake` to know when to stop.
#pragma once

#include <functional>
#include <string>
#include <thread>

namespace moxel::harness {

class ServingSocket {
 public:
  using Serve = std::function<void(int listener, int wake)>;

  // Listens at `path` (which must not exist yet) and runs `serve` on its thread.
  ServingSocket(const std::string& path, Serve serve);
  // Wakes the thread, waits for it to return, and removes the socket.
  ~ServingSocket();
  ServingSocket(const ServingSocket&) = delete;
  ServingSocket& operator=(const ServingSocket&) = delete;

  // False when the socket could not be made.
  bool Listening() const { return listener_ >= 0; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  int listener_ = -1;
  int wake_ = -1;
  std::thread thread_;
};

// A blocking connection to the Unix socket at `path`; -1 when there is none.
int ConnectTo(const std::string& path);

}  // namespace moxel::harness
