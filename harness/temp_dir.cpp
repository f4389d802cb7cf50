/*
 * Makes a uniquely named directory and deletes its whole tree on destruction.
 */
#include "harness/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace moxel::harness {

TempDir::TempDir(const std::string& prefix) {
  std::error_code noTemp;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(noTemp);
  std::string pattern = ((noTemp ? std::filesystem::path("/tmp") : temp) / (prefix + "-XXXXXX")).string();
  // mkdtemp overwrites the six X's in place, so pattern then holds the real path.
  if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempDir::~TempDir() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace moxel::harness
