/*
 * Detects a sandbox by an environment variable or, failing that, a marker file.
 */
#include "system/linux/sandbox.h"

#include <unistd.h>

#include <cstdlib>

namespace sys::standin {

bool InsideSandbox() {
  const char* snap = std::getenv("SNAP");
  // An empty SNAP counts as unset.
  if (snap != nullptr && snap[0] != '\0') return true;
  return ::access("/.flatpak-info", F_OK) == 0;
}

}  // namespace sys::standin
