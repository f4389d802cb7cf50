/*
 * Starts a private X server and turns its audit log into counts of connections opened and closed,
 * kept per process. Starting up reads the pipe as far as the display number; later reads take the
 * reports that follow it, and waiting for a process repeats them until its counts match.
 */
#include "harness/audited_xvfb.h"

#include <sys/types.h>

#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "harness/wait_until.h"

namespace moxel::harness {

AuditedXvfb::AuditedXvfb() {
  // Standard output carries the display number (-displayfd), standard error the reports; both
  // come through the one pipe, the number first.
  server_ = std::make_unique<ChildProcess>(std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", "1", "-nolisten",
                                                                    "tcp", "-audit", "4", "-screen", "0", "320x240x24"},
                                           ChildOptions{.output = Stream::kPipe, .errors = Stream::kPipe});
  const std::regex number("^[0-9]+$");
  for (std::string line; !(line = server_->ReadLine(kGiveUpAfter)).empty();) {
    if (std::regex_match(line, number)) {
      name_ = ":" + line;
      break;
    }
  }
}

void AuditedXvfb::ReadReports(std::chrono::milliseconds timeout) {
  static const std::regex connected(R"(client ([0-9]+) connected from local host .*pid=([0-9]+))");
  static const std::regex disconnected(R"(client ([0-9]+) disconnected)");
  // Only the first read waits. With the timeout then at zero, ReadLine hands out lines it has
  // already buffered and does not poll for more.
  for (std::string line; !(line = server_->ReadLine(timeout)).empty(); timeout = std::chrono::milliseconds(0)) {
    std::smatch match;
    if (std::regex_search(line, match, connected)) {
      const pid_t pid = static_cast<pid_t>(std::atol(match[2].str().c_str()));
      owners_[std::atoi(match[1].str().c_str())] = pid;
      ++clients_[pid].connected;
    } else if (std::regex_search(line, match, disconnected)) {
      const auto owner = owners_.find(std::atoi(match[1].str().c_str()));
      if (owner == owners_.end()) continue;
      ++clients_[owner->second].disconnected;
      // The number is forgotten once closed, so a later client given the same number is counted
      // for its own process.
      owners_.erase(owner);
    }
  }
}

AuditedXvfb::Clients AuditedXvfb::ClosedClientsOf(pid_t pid, std::chrono::milliseconds timeout) {
  WaitUntil(
      [&] {
        ReadReports(std::chrono::milliseconds(50));
        const Clients& seen = clients_[pid];
        // Equal counts alone would hold at 0 and 0, before the process has connected at all.
        return seen.connected > 0 && seen.connected == seen.disconnected;
      },
      timeout);
  return clients_[pid];
}

}  // namespace moxel::harness
