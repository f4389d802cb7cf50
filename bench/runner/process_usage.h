// What a running program uses, read from /proc/<pid>.
#pragma once

#include <sys/types.h>

#include <optional>

namespace moxel::bench {

// The peak resident set (VmHWM) in KiB, and the processor time used so far by all its threads
// (the scheduler's run time) in seconds. Nothing when the process is gone.
std::optional<long> PeakResidentKiB(pid_t pid);
std::optional<double> ProcessorSeconds(pid_t pid);

}  // namespace moxel::bench
