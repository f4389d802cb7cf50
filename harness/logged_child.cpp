#include "harness/logged_child.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace moxel::harness {

std::unique_ptr<ChildProcess> StartLogged(const std::vector<std::string>& argv, const Environment& environment,
                                          const std::string& logPath) {
  // ChildProcess can only pipe, discard or pass on its child's output; a pipe nobody reads
  // would stop the child once full. So the child is started with this process's standard
  // output and errors pointing at the log for the moment of the fork, and both put back.
  const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  std::fflush(nullptr);
  const int savedOutput = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  const int savedErrors = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  const bool redirected = log >= 0 && savedOutput >= 0 && savedErrors >= 0;
  if (redirected) {
    ::dup2(log, STDOUT_FILENO);
    ::dup2(log, STDERR_FILENO);
  }
  auto child =
      std::make_unique<ChildProcess>(argv, ChildOptions{.environment = environment,
                                                        .output = redirected ? Stream::kInherit : Stream::kDiscard,
                                                        .errors = redirected ? Stream::kInherit : Stream::kDiscard});
  if (redirected) {
    ::dup2(savedOutput, STDOUT_FILENO);
    ::dup2(savedErrors, STDERR_FILENO);
  }
  for (const int fd : {log, savedOutput, savedErrors}) {
    if (fd >= 0) ::close(fd);
  }
  return child;
}

std::string EndOfLog(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  const std::size_t first = lines.size() > 20 ? lines.size() - 20 : 0;
  std::string text;
  for (std::size_t i = first; i < lines.size(); ++i) text += lines[i] + "\n";
  return text.empty() ? "(nothing in " + path + ")\n" : text;
}

}  // namespace moxel::harness
