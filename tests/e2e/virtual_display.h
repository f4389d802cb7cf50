// An Xvfb server for one test program, and a look at its top-level windows' titles.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/system/process.h"

struct _XDisplay;  // NOLINT(bugprone-reserved-identifier): Xlib's own name for its display

namespace moxel::test {

class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay();
  // ":N", empty when the server did not come up.
  const std::string& Name() const { return name_; }
  struct Window {
    std::string title;
    int width = 0;
    int height = 0;
  };
  // The mapped windows on the screen that have a title.
  std::vector<Window> MappedWindows();
  std::vector<std::string> MappedWindowTitles();
  // Asks the window with the title to close, as its close box does; false when none is mapped.
  bool RequestClose(const std::string& title);

 private:
  std::unique_ptr<ChildProcess> server_;
  std::string name_;
  struct _XDisplay* display_ = nullptr;  // NOLINT(bugprone-reserved-identifier)
};

}  // namespace moxel::test
