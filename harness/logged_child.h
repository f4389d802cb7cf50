// Services started for a test whose output is kept in a log file of their own: read when the
// service did not come up, and never a pipe that fills up unread and stops the service.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "harness/child_process.h"

namespace moxel::harness {

// Starts `argv` with `environment` added, its standard output and errors written to
// `logPath` (created or emptied); discarded when the log cannot be opened.
std::unique_ptr<ChildProcess> StartLogged(const std::vector<std::string>& argv, const Environment& environment,
                                          const std::string& logPath);

// The last lines of a log, which say why its program stopped or failed.
std::string EndOfLog(const std::string& path);

}  // namespace moxel::harness
