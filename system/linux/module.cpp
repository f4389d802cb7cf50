// GetModuleFileNameA for the program's own file, with the Windows return convention, since
// callers size their buffers and judge truncation by it.
#include <unistd.h>

#include <cstring>
#include <string>
#include <utility>

#include "system/linux/standins.h"

namespace sys::standin {

namespace {

// The link can be longer than PATH_MAX in principle; grow until readlink leaves room.
bool OwnExecutablePath(std::string* path) {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return false;
    if (static_cast<std::size_t>(n) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(n));
      *path = std::move(buffer);
      return true;
    }
    if (buffer.size() >= (1u << 20)) return false;
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

DWORD GetModuleFileNameA(HMODULE module, char* fileName, DWORD size) {
  // Only the program's own file is known here; there is no module list to look others up in.
  if (module != nullptr) {
    SetLastError(kErrorModuleNotFound);
    return 0;
  }
  if (fileName == nullptr || size == 0) {
    SetLastError(kErrorInsufficientBuffer);
    return 0;
  }
  std::string path;
  if (!OwnExecutablePath(&path)) {
    SetLastError(kErrorFileNotFound);
    fileName[0] = '\0';
    return 0;
  }
  if (path.size() >= size) {
    // Windows fills the buffer, terminates it and answers with the buffer's size (not the
    // name's), setting ERROR_INSUFFICIENT_BUFFER.
    std::memcpy(fileName, path.data(), size - 1);
    fileName[size - 1] = '\0';
    SetLastError(kErrorInsufficientBuffer);
    return size;
  }
  std::memcpy(fileName, path.data(), path.size());
  fileName[path.size()] = '\0';
  return static_cast<DWORD>(path.size());
}

}  // namespace sys::standin
