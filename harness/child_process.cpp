/*
 * Runs a child program with chosen streams and environment, and sees that it is ended and reaped.
 * The constructor prepares everything, forks and keeps only the read end of the pipe. Running,
 * Wait and Kill share one flag that records whether the child has been reaped, so its process
 * number is not waited for or signalled through them afterwards. ReadLine and ReadToEnd share a
 * buffer, so text read past one line is kept for the next call.
 */
#include "harness/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "harness/wait_until.h"

extern char** environ;

namespace moxel::harness {

namespace {

// The pointers lead into the strings themselves, so the vector must outlive them and stay
// unchanged. The closing null is what execve requires.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

std::vector<std::string> MergedEnvironment(const Environment& overrides) {
  std::vector<std::string> merged;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    // Compared by name, so an inherited DISPLAY=:0 is dropped when the overrides hold DISPLAY, and
    // the child sees only the new value.
    const std::string name = text.substr(0, text.find('='));
    bool overridden = false;
    for (const auto& [key, value] : overrides) overridden = overridden || key == name;
    if (!overridden) merged.push_back(text);
  }
  for (const auto& [key, value] : overrides) merged.push_back(key + "=" + value);
  return merged;
}

// The descriptor the child gets for one of its streams; -1 leaves it this process's own.
int Descriptor(Stream stream, int pipeEnd, int nullDevice, int log) {
  switch (stream) {
    case Stream::kDiscard:
      return nullDevice;
    case Stream::kLog:
      return log;
    case Stream::kPipe:
      return pipeEnd;
    case Stream::kInherit:
      break;
  }
  return -1;
}

// A child ended by a signal has no exit code and gives -1.
int ExitStatus(int waitStatus) { return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1; }

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const ChildOptions& options)
    : ending_(options.ending), ownGroup_(options.ownGroup) {
  // Everything the child needs is prepared before the clock starts: between fork and exec
  // only async-signal-safe calls are allowed anyway.
  std::vector<std::string> arguments = argv;
  std::vector<std::string> environment = MergedEnvironment(options.environment);
  std::vector<char*> argumentPointers = Pointers(arguments);
  std::vector<char*> environmentPointers = Pointers(environment);
  // Close-on-exec, both: only the child's own copies (dup2 clears the flag) reach the
  // program, and no other child inherits them.
  int pipeFds[2] = {-1, -1};
  const bool piped = options.output == Stream::kPipe || options.errors == Stream::kPipe;
  if (piped && ::pipe2(pipeFds, O_CLOEXEC) != 0) return;
  const bool discards = options.output == Stream::kDiscard || options.errors == Stream::kDiscard;
  const int nullDevice = discards ? ::open("/dev/null", O_WRONLY | O_CLOEXEC) : -1;
  const bool logs = options.output == Stream::kLog || options.errors == Stream::kLog;
  const int log = logs ? ::open(options.log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
  const int output = Descriptor(options.output, pipeFds[1], nullDevice, log);
  const int errors = Descriptor(options.errors, pipeFds[1], nullDevice, log);

  // Taken before the fork, so that the child can tell whether its parent is still the same
  // process.
  const pid_t parent = ::getpid();
  startedAt_ = Clock::now();
  pid_ = ::fork();
  if (pid_ == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have gone before the line above took effect.
    if (::getppid() != parent) ::_exit(127);
    if (ownGroup_) ::setpgid(0, 0);
    if (output >= 0) ::dup2(output, STDOUT_FILENO);
    if (errors >= 0) ::dup2(errors, STDERR_FILENO);
    ::execve(argumentPointers[0], argumentPointers.data(), environmentPointers.data());
    ::_exit(127);
  }
  if (nullDevice >= 0) ::close(nullDevice);
  if (log >= 0) ::close(log);
  // While this process held a write end, reading the pipe would never come to its end.
  if (pipeFds[1] >= 0) ::close(pipeFds[1]);
  pipe_ = pipeFds[0];
  // A failed fork leaves nothing to wait for, so the object counts as already reaped.
  reaped_ = pid_ < 0;
}

ChildProcess::~ChildProcess() {
  if (pipe_ >= 0) ::close(pipe_);
  // A group of its own is ended as a whole: a session manager's own children (its window
  // manager, its helpers) go when it goes. The group's number is not given to another process
  // while any of its members, the unreaped leader included, remains.
  const pid_t target = ownGroup_ ? -pid_ : pid_;
  if (ending_ == Ending::kTerminate && !reaped_) {
    ::kill(target, SIGTERM);
    WaitUntil([&] { return !Running(); }, std::chrono::seconds(2));
  }
  // After a failed fork pid_ is -1 and its negation would be process 1, hence the test. The group
  // is killed even when its leader ended in time, as other members may remain.
  if (ownGroup_ && pid_ > 0) ::kill(target, SIGKILL);
  Kill();
}

bool ChildProcess::Running() {
  if (reaped_) return false;
  int status = 0;
  const pid_t result = ::waitpid(pid_, &status, WNOHANG);
  if (result == 0) return true;
  // Reached on an error from waitpid too; the exit status then keeps its earlier value.
  reaped_ = true;
  if (result == pid_) exitStatus_ = ExitStatus(status);
  return false;
}

int ChildProcess::Wait() {
  if (reaped_) return exitStatus_;
  int status = 0;
  pid_t result = 0;
  // A signal arriving in this process interrupts the wait without the child having ended, so it is
  // repeated.
  while ((result = ::waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
  }
  reaped_ = true;
  if (result == pid_) exitStatus_ = ExitStatus(status);
  return exitStatus_;
}

void ChildProcess::Kill() {
  if (reaped_) return;
  ::kill(pid_, SIGKILL);
  Wait();
}

// An empty result can mean a timeout, the end of the pipe, an error or a blank line. An unfinished
// line stays buffered for a later call, and a complete buffered one is returned even with a zero
// timeout.
std::string ChildProcess::ReadLine(std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  for (;;) {
    const std::size_t newline = buffered_.find('\n');
    if (newline != std::string::npos) {
      std::string line = buffered_.substr(0, newline);
      buffered_.erase(0, newline + 1);
      return line;
    }
    // Recomputed every round, so that output trickling in without a newline cannot stretch the
    // total wait.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (pipe_ < 0 || left.count() <= 0) return {};
    pollfd waiting{pipe_, POLLIN, 0};
    if (::poll(&waiting, 1, static_cast<int>(left.count())) <= 0) return {};
    char buffer[512];
    const ssize_t n = ::read(pipe_, buffer, sizeof buffer);
    if (n <= 0) return {};
    buffered_.append(buffer, static_cast<std::size_t>(n));
  }
}

std::string ChildProcess::ReadToEnd() {
  std::string text;
  // Starts with what ReadLine fetched but did not hand out.
  text.swap(buffered_);
  if (pipe_ < 0) return text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(pipe_, buffer, sizeof buffer);
    if (n > 0) {
      // The end comes when the last write end closes, so a descendant that inherited the pipe can
      // delay it beyond the child's own exit.
      text.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      return text;
    }
  }
}

int RunProgram(const std::vector<std::string>& argv, std::string* output, Stream errors) {
  ChildProcess program(argv, {.output = Stream::kPipe, .errors = errors});
  // Read before waiting: a program that filled the pipe would block on writing and never exit.
  const std::string written = program.ReadToEnd();
  if (output != nullptr) output->append(written);
  return program.Wait();
}

}  // namespace moxel::harness
