// An Xvfb that reports its clients (its audit log): which process connected, and whether that
// connection has been closed since. What a program did on the display, when it leaves nothing
// to see on the screen.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "harness/child_process.h"

namespace moxel::harness {

class AuditedXvfb {
 public:
  AuditedXvfb();

  // ":N", empty when the server did not come up.
  const std::string& Name() const { return name_; }
  bool Running() { return server_->Running(); }

  struct Clients {
    int connected = 0;
    int disconnected = 0;
  };
  // The connections process `pid` made, once the server has reported them all closed (or, after
  // `timeout`, as far as they went).
  Clients ClosedClientsOf(pid_t pid, std::chrono::milliseconds timeout);

 private:
  void ReadReports(std::chrono::milliseconds timeout);

  std::unique_ptr<ChildProcess> server_;
  std::string name_;
  std::map<int, pid_t> owners_;  // client number -> process
  std::map<pid_t, Clients> clients_;
};

}  // namespace moxel::harness
