// A scratch directory for the sockets, logs and files of what the harness starts.
#pragma once

#include <string>

namespace moxel::harness {

// Made at once under the temporary directory (named after `prefix`), removed with its
// contents when this goes. Path() is empty when it could not be made.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "moxel-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace moxel::harness
