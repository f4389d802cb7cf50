#include "app/display_probe.h"

#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "system/linux/wayland_socket.h"

namespace moxel {

namespace {

// An X server answers a connection within milliseconds, across a network too; seconds pass
// only while a host name is looked up in vain or a server hangs, and then the program cannot
// show its window anyway.
constexpr std::chrono::seconds kDisplayPatience{3};

const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// The value Qt takes from its own command-line option `option` (-platform, -display), which
// wins over the environment's.
const char* Option(int argc, char** argv, std::string_view option) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (option == argv[i]) return argv[i + 1];
  }
  return nullptr;
}

// A display name as it may be shown: printable ASCII only, and not too long to read.
std::string Shown(const char* name) {
  constexpr std::size_t kLongest = 60;
  std::string shown;
  for (const char* c = name; *c != '\0'; ++c) {
    if (shown.size() == kLongest) return shown + "...";
    shown += *c >= 0x20 && *c < 0x7f ? *c : '?';
  }
  return shown;
}

// libxcb is loaded here only to ask, and it is what the toolkit's X11 plugin loads next.
struct Xcb {
  void* (*connect)(const char* name, int* screen) = nullptr;
  int (*hasError)(void* connection) = nullptr;
  void (*disconnect)(void* connection) = nullptr;
};

bool LoadXcb(Xcb& xcb) {
  void* library = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return false;
  xcb.connect = reinterpret_cast<decltype(xcb.connect)>(::dlsym(library, "xcb_connect"));
  xcb.hasError = reinterpret_cast<decltype(xcb.hasError)>(::dlsym(library, "xcb_connection_has_error"));
  xcb.disconnect = reinterpret_cast<decltype(xcb.disconnect)>(::dlsym(library, "xcb_disconnect"));
  return xcb.connect != nullptr && xcb.hasError != nullptr && xcb.disconnect != nullptr;
}

struct Attempt {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  bool opened = false;
};

// Connects on a thread of its own, which is left behind when it takes too long: a host
// look-up cannot be cut short, and the program ends at once after a failure anyway.
bool XDisplayOpens(const char* name) {
  Xcb xcb;
  if (!LoadXcb(xcb)) return true;  // nothing to ask with: the toolkit finds out itself
  auto attempt = std::make_shared<Attempt>();
  try {
    std::thread([xcb, attempt, display = name != nullptr ? std::string(name) : std::string()] {
      void* connection = xcb.connect(display.empty() ? nullptr : display.c_str(), nullptr);
      const bool opened = xcb.hasError(connection) == 0;
      xcb.disconnect(connection);
      const std::lock_guard<std::mutex> lock(attempt->mutex);
      attempt->opened = opened;
      attempt->done = true;
      attempt->finished.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    return true;
  }
  std::unique_lock<std::mutex> lock(attempt->mutex);
  attempt->finished.wait_for(lock, kDisplayPatience, [&] { return attempt->done; });
  return attempt->done && attempt->opened;
}

bool IsX11(const char* platform) { return platform == nullptr || std::string_view(platform).substr(0, 3) == "xcb"; }

}  // namespace

bool ChooseDisplay(int argc, char** argv) {
  const char* platform = Option(argc, argv, "-platform");
  if (platform == nullptr) platform = Variable("QT_QPA_PLATFORM");
  if (platform == nullptr && Variable("WAYLAND_DISPLAY") != nullptr) {
    // A Wayland session gets a native Wayland client, like the desktop's own programs;
    // X11 (Xwayland too) is the fallback where Qt's Wayland plugin cannot connect.
    if (sys::standin::WaylandCompositorAnswers()) {
      ::setenv("QT_QPA_PLATFORM", "wayland;xcb", 1);
      return true;
    }
    std::fputs("moxel: the Wayland compositor named by WAYLAND_DISPLAY does not answer; trying the X display\n",
               stderr);
    platform = "xcb";
    ::setenv("QT_QPA_PLATFORM", platform, 1);
  }
  if (!IsX11(platform)) return true;
  const char* display = Option(argc, argv, "-display");
  if (display == nullptr) display = Variable("DISPLAY");
  if (XDisplayOpens(display)) return true;
  const std::string what = display != nullptr ? "the X display \"" + Shown(display) + "\" cannot be opened"
                                              : std::string("no X display is set (DISPLAY)");
  std::fprintf(stderr,
               "moxel: %s. Run it on a desktop, or under a virtual display: xvfb-run -a moxel [time] [options]\n",
               what.c_str());
  return false;
}

}  // namespace moxel
