// A private GNOME compositor: mutter running headless as a Wayland-only display server with
// one virtual monitor, on the private buses it is given, with its sockets, settings and logs
// in a scratch directory of its own. Programs started with ClientEnvironment() show their
// windows on it; Screenshot() captures its monitor through mutter's screen cast.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "harness/child_process.h"

namespace moxel::harness {

class HeadlessMutter {
 public:
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 1024;

  // Both addresses must be private buses (PrivateBus): with either empty nothing is started,
  // since mutter would otherwise fall back on the machine's own.
  HeadlessMutter(const std::string& sessionBusAddress, const std::string& systemBusAddress);
  ~HeadlessMutter();
  HeadlessMutter(const HeadlessMutter&) = delete;
  HeadlessMutter& operator=(const HeadlessMutter&) = delete;

  // mutter is installed; ScreenshotInstalled() adds the programs Screenshot() runs (packages
  // pipewire, wireplumber, gstreamer1.0-tools; the capture also needs gstreamer1.0-pipewire,
  // gstreamer1.0-plugins-base and gstreamer1.0-plugins-good).
  static bool Installed();
  static bool ScreenshotInstalled();

  // True once the Wayland socket is there and org.gnome.Mutter.DisplayConfig is owned.
  bool Ready() const { return ready_; }
  // The socket's name inside RuntimeDirectory(), for WAYLAND_DISPLAY.
  const std::string& WaylandDisplay() const { return waylandDisplay_; }
  const std::string& RuntimeDirectory() const { return runtimeDirectory_; }
  // Why mutter did not come up or the last screenshot failed, with the end of the log that
  // tells (the logs go with the compositor).
  const std::string& Failure() const { return failure_; }
  // What a program needs to be a Wayland client of this compositor and nothing else.
  Environment ClientEnvironment() const;
  // As a GNOME session starts a program: ClientEnvironment(), but with the platform left to
  // the program and no logind session named.
  Environment SessionEnvironment() const;

  // The whole virtual monitor as a PNG at `pngPath`. Starts PipeWire and WirePlumber in the
  // runtime directory on first use; false when any part is missing or no frame came.
  bool Screenshot(const std::string& pngPath);

 private:
  Environment ServiceEnvironment() const;
  std::unique_ptr<ChildProcess> StartLogged(const std::vector<std::string>& argv, const std::string& logName);
  bool StartPipeWire();
  void Fail(const std::string& why, const std::string& logName);

  std::string directory_;
  std::string runtimeDirectory_;
  std::string homeDirectory_;
  std::string waylandDisplay_;
  std::string sessionBusAddress_;
  std::string systemBusAddress_;
  std::unique_ptr<ChildProcess> mutter_;
  std::unique_ptr<ChildProcess> pipeWire_;
  std::unique_ptr<ChildProcess> sessionManager_;
  std::string failure_;
  bool ready_ = false;
};

}  // namespace moxel::harness
