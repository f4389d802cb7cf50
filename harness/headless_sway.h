// A private sway on wlroots' headless backend. sway refuses to run as root, and the tests do,
// so it runs as nobody, with its own runtime directory, its own configuration and no D-Bus it
// could reach: nothing it does touches this machine's session or screens.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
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

  // The power of `output` as sway reports it (swaymsg -t get_outputs: "power" since sway 1.8,
  // "dpms" before): true on, false off; nothing when sway does not list the output.
  std::optional<bool> OutputPowered(const std::string& output);
  // Whether this sway's headless outputs can be switched off at all. wlroots 0.15's headless
  // backend (sway 1.7, Debian 12) refuses to disable an output ("Unsupported output state
  // fields: 0x8"), so an output sway was asked to switch off stays on there; only a DRM
  // output could go off, and a test machine has none.
  bool SwitchesOutputsOff();
  // Whether `output` is off by `deadline`, as sway reports it; where it cannot switch
  // outputs off, whether sway has taken a request to (its debug log's "Turning off output",
  // which sway 1.7 writes as it takes one), that being all it can show there.
  bool WaitForOutputOff(const std::string& output, Clock::time_point deadline);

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
  std::optional<bool> switchesOutputsOff_;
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
