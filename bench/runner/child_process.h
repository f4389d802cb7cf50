// Programs the benchmark starts: exact start times, their process ids for /proc, and their
// end. No shell is involved; the argument vector goes to execve as it is.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace moxel::bench {

using Clock = std::chrono::steady_clock;
using Environment = std::vector<std::pair<std::string, std::string>>;

// Sets or replaces variables in this process's environment, which every child inherits.
void ExportEnvironment(const Environment& variables);

class ChildProcess {
 public:
  // Starts the program at once; its output goes to /dev/null unless `keepOutput`. `extra` is
  // added to the inherited environment for this child only. StartedAt() is taken right
  // before the fork, so start-up figures include the whole exec.
  ChildProcess(const std::vector<std::string>& argv, const Environment& extra = {}, bool keepOutput = false);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return pid_; }
  Clock::time_point StartedAt() const { return startedAt_; }
  bool Running();
  // SIGKILL, then waits: nothing the program would do next (a dialog confirming itself,
  // say) gets a chance to run.
  void Kill();

 private:
  pid_t pid_ = -1;
  Clock::time_point startedAt_;
  bool reaped_ = false;
};

// Reads one line (without its line feed) from a descriptor a child writes to, as Xvfb and
// dbus-daemon announce where they listen; empty when none came within the timeout.
std::string ReadLine(int fd, std::chrono::milliseconds timeout);

// Runs a program to its end and returns what it wrote on standard output, or nothing when it
// could not run or did not exit with 0.
std::optional<std::string> RunAndCapture(const std::vector<std::string>& argv);

// From /proc/<pid>: the peak resident set (VmHWM) in KiB, and the processor time used so far
// by all its threads (utime + stime) in seconds. Nothing when the process is gone.
std::optional<long> PeakResidentKiB(pid_t pid);
std::optional<double> ProcessorSeconds(pid_t pid);

}  // namespace moxel::bench
