// A private Xvfb server and a connection to it: the top-level windows programs map on it,
// looked at now or waited for through the X events of the root window.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "harness/child_process.h"

struct _XDisplay;  // NOLINT(bugprone-reserved-identifier): Xlib's own name for its display

namespace moxel::harness {

class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // ":N", empty when the server did not come up or could not be reached.
  const std::string& Name() const { return name_; }

  struct Window {
    std::string title;
    int width = 0;
    int height = 0;
  };
  // The mapped windows on the screen that have a title.
  std::vector<Window> MappedWindows();
  std::vector<std::string> MappedWindowTitles();

  // Forgets every window event seen so far: call before starting the program to wait for.
  void Forget();
  // The time at which a top-level window titled `title`, at least `minimumSide` pixels wide
  // and high, was mapped (or got that title or size while mapped); nothing when none was
  // before `deadline` or `program` ended first.
  std::optional<Clock::time_point> WaitForWindow(const std::string& title, Clock::time_point deadline,
                                                 ChildProcess& program, int minimumSide = 0);
  // Asks every mapped window titled `title`, at least `minimumSide` pixels wide and high, to
  // close, as its close box does; false when there was none.
  bool RequestClose(const std::string& title, int minimumSide = 0);

  // Pings the first mapped window titled `title` as a window manager does (_NET_WM_PING, which
  // the toolkit answers from the thread that handles the window's events) and waits for its
  // answer on the root window (which this connection watches for it): how long the answer took, nothing when there is
  // no such window or no answer came within `patience`. Other events that come meanwhile are dropped.
  std::optional<Clock::duration> Ping(const std::string& title, Clock::duration patience);

  // Pixels as 0xRRGGBB, row by row from the top left.
  struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
  };
  // What the first mapped window titled `title`, at least `minimumSide` pixels wide and high,
  // shows now: its own area only (there is no window manager to frame it); nothing when there
  // is no such window.
  std::optional<Image> Capture(const std::string& title, int minimumSide = 0);

 private:
  std::unique_ptr<ChildProcess> server_;
  std::string name_;
  struct _XDisplay* display_ = nullptr;  // NOLINT(bugprone-reserved-identifier)
};

}  // namespace moxel::harness
