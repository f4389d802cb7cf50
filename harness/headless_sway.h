// A private sway on wlroots' headless backend. sway refuses to run as root, and the tests do,
// so it runs as nobody, with its own runtime directory, its own configuration and no D-Bus it
// could reach: nothing it does touches this machine's session or screens.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "harness/child_process.h"

namespace moxel::harness {

class HeadlessSway {
 public:
  // Starts sway with `outputs` headless outputs (HEADLESS-1, HEADLESS-2 ...) and waits until
  // it lists them all.
  explicit HeadlessSway(int outputs = 1);
  ~HeadlessSway();
  HeadlessSway(const HeadlessSway&) = delete;
  HeadlessSway& operator=(const HeadlessSway&) = delete;

  // Why sway is not there; empty once it is.
  const std::string& Problem() const { return problem_; }
  // Its runtime directory and, in it, the name of its Wayland socket (WAYLAND_DISPLAY).
  const std::string& RuntimeDir() const { return runtimeDir_; }
  const std::string& SocketName() const { return socketName_; }
  std::string SocketPath() const { return runtimeDir_ + "/" + socketName_; }

  // swaymsg with `arguments`, run as sway's user against its IPC socket: what it printed, and
  // its exit status in `status` when given.
  std::string Message(const std::vector<std::string>& arguments, int* status = nullptr);

  // Whether sway's debug log has a line containing `text` by `deadline`.
  bool WaitForLogLine(const std::string& text, Clock::time_point deadline);
  // The log read so far.
  std::string Log();

 private:
  void Drain();

  std::string problem_;
  std::string runtimeDir_;
  std::string socketName_;
  std::string ipcSocket_;
  std::unique_ptr<ChildProcess> sway_;
  // sway writes its log to a pipe; a reader that fell behind would stop it once the pipe
  // is full, so a thread keeps reading.
  std::thread drainer_;
  std::mutex mutex_;
  std::condition_variable logGrew_;
  std::string log_;
  bool stopping_ = false;
};

}  // namespace moxel::harness
