// A private Xorg server on the dummy video driver: the X server desktops run, driver layer
// and all (Xvfb has none), needing no graphics hardware and kept off the machine's consoles.
// Any user can start it: the dummy driver needs no device.
#pragma once

#include <memory>
#include <string>

#include "harness/child_process.h"

namespace moxel::harness {

class DummyXorg {
 public:
  DummyXorg();
  ~DummyXorg();
  DummyXorg(const DummyXorg&) = delete;
  DummyXorg& operator=(const DummyXorg&) = delete;

  // Xorg and the dummy driver are installed.
  static bool Installed();

  // ":N", empty when the server did not come up.
  const std::string& Name() const { return name_; }
  // Why the server did not come up: the errors of its log, or what became of it.
  const std::string& Failure() const { return failure_; }
  bool Running() { return server_ && server_->Running(); }

 private:
  std::string directory_;  // the configuration and the log, removed afterwards
  std::unique_ptr<ChildProcess> server_;
  std::string name_;
  std::string failure_;
};

}  // namespace moxel::harness
