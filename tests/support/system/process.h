// Starting programs from tests without a shell: the argument vector goes to execve as it is.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace moxel::test {

using Environment = std::vector<std::pair<std::string, std::string>>;

// Runs a program to its end; its exit status, or -1 when it did not run or was killed.
// Standard output and error go to `output` when given.
int RunProgram(const std::vector<std::string>& argv, std::string* output = nullptr);

// A program running beside the test, ended (SIGTERM, then SIGKILL) when this goes. It also
// dies with the test process, so a crashed test leaves no daemon behind.
class ChildProcess {
 public:
  // `environment` is added to (and overrides) the test's own. Standard error stays the test's
  // unless `discardErrors`.
  ChildProcess(const std::vector<std::string>& argv, const Environment& environment, bool discardErrors = false);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Running();
  // The next line the program writes to its standard output, without the line feed; empty
  // when none came within `timeout` or the program closed its output.
  std::string ReadLine(std::chrono::milliseconds timeout);

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  std::string buffered_;
};

}  // namespace moxel::test
