// Programs started by the tests and the benchmark driver: no shell is involved, the argument
// vector goes to execve as it is, and every child dies with the process that started it, so
// a crashed test or benchmark leaves no daemon behind.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace moxel::harness {

using Clock = std::chrono::steady_clock;
using Environment = std::vector<std::pair<std::string, std::string>>;

// Where a child's standard output or standard error goes.
enum class Stream {
  kInherit,  // wherever this process's own goes
  kDiscard,  // /dev/null
  kPipe,     // a pipe this process reads; output and errors both sent there share it
  kLog,      // appended to ChildOptions::log, a file nobody has to keep reading
};

// What happens to a child still running when its ChildProcess goes.
enum class Ending {
  // SIGTERM, and SIGKILL two seconds later: a server tidies up after itself (Xvfb removes
  // its socket and lock file).
  kTerminate,
  // SIGKILL at once: nothing the program would do next (a dialog confirming itself, say)
  // gets a chance to run.
  kKill,
};

struct ChildOptions {
  // Added to this process's own environment, replacing variables of the same name.
  Environment environment = {};
  Stream output = Stream::kInherit;
  Stream errors = Stream::kInherit;
  Ending ending = Ending::kTerminate;
  // Where Stream::kLog goes.
  std::string log = {};
  // The child leads a process group of its own, which is ended with it: a session manager's
  // own children (its window manager, its helpers) go when it goes, whoever started them.
  bool ownGroup = false;
};

class ChildProcess {
 public:
  // Starts the program at once. StartedAt() is taken right before the fork, once everything
  // the child needs is prepared, so a start-up figure measured from it includes the whole exec.
  explicit ChildProcess(const std::vector<std::string>& argv, const ChildOptions& options = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // -1 when the fork failed.
  pid_t Pid() const { return pid_; }
  Clock::time_point StartedAt() const { return startedAt_; }
  bool Running();
  // The next line the program writes to the pipe (Stream::kPipe), without its line feed;
  // empty when none came within `timeout` or the program closed the pipe.
  std::string ReadLine(std::chrono::milliseconds timeout);
  // Everything left in the pipe, up to the program's closing it.
  std::string ReadToEnd();
  // Waits for the program to end: its exit status, or -1 when it did not run or was killed.
  int Wait();
  // SIGKILL, then waits.
  void Kill();

 private:
  pid_t pid_ = -1;
  Clock::time_point startedAt_;
  bool reaped_ = true;
  int exitStatus_ = -1;
  Ending ending_;
  bool ownGroup_ = false;
  int pipe_ = -1;
  std::string buffered_;
};

// Runs a program to its end, in this process's environment: its exit status, or -1 when it
// did not run or was killed. Its standard output is appended to `output` when given, and its
// standard error with it unless `errors` says otherwise.
int RunProgram(const std::vector<std::string>& argv, std::string* output = nullptr, Stream errors = Stream::kPipe);

}  // namespace moxel::harness
