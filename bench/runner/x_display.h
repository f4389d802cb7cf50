// A private Xvfb server for the benchmark, and the moment a program's window gets mapped on
// it, seen from the X events of the root window rather than by polling.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "bench/runner/child_process.h"

namespace moxel::bench {

class XDisplay {
 public:
  XDisplay();
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  // ":N", empty when the server did not come up.
  const std::string& Name() const { return name_; }

  // Forgets every event seen so far: call before starting the program to wait for.
  void Forget();
  // The time at which a top-level window titled `title`, at least 100 x 100 pixels (so a
  // hidden zero-size application window never counts), was mapped; nothing when none was
  // before `deadline` or `program` ended first.
  std::optional<Clock::time_point> WaitForWindow(const std::string& title, Clock::time_point deadline,
                                                 ChildProcess& program);
  // Asks every mapped top-level window titled `title` to close, as its close box does.
  void RequestClose(const std::string& title);

 private:
  // The Xlib connection, defined where Xlib is included.
  struct Connection;
  std::unique_ptr<ChildProcess> server_;
  std::string name_;
  std::unique_ptr<Connection> connection_;
};

}  // namespace moxel::bench
