// The sockets this process holds open: a connection a test's subject left open is one more.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace moxel::harness {

inline int OpenSockets() {
  int sockets = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    if (std::filesystem::read_symlink(entry.path(), error).string().rfind("socket:", 0) == 0) ++sockets;
  }
  return sockets;
}

}  // namespace moxel::harness
