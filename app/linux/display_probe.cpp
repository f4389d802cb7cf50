#include "app/linux/display_probe.h"

#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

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

// Work that runs once: when Run() is first called, or else when this goes.
class Meanwhile {
 public:
  explicit Meanwhile(const std::function<void()>& work) : work_(work) {}
  ~Meanwhile() { Run(); }
  Meanwhile(const Meanwhile&) = delete;
  Meanwhile& operator=(const Meanwhile&) = delete;
  void Run() {
    if (!work_) return;
    const std::function<void()> work = std::move(work_);
    work_ = nullptr;
    work();
  }

 private:
  std::function<void()> work_;
};

struct Attempt {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  bool opened = false;
};

// Connects on a thread of its own, which is left behind when it takes too long: a host
// look-up cannot be cut short, and the program ends at once after a failure anyway.
bool XDisplayOpens(const char* name, Meanwhile& meanwhile) {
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
  meanwhile.Run();
  std::unique_lock<std::mutex> lock(attempt->mutex);
  attempt->finished.wait_for(lock, kDisplayPatience, [&] { return attempt->done; });
  return attempt->done && attempt->opened;
}

bool IsX11(std::string_view platform) { return platform.empty() || platform.substr(0, 3) == "xcb"; }

// Qt's platform names a list, tried in turn: "wayland;xcb".
bool IsWayland(std::string_view entry) { return entry.substr(0, 7) == "wayland"; }

// `platform` without its Wayland entries.
std::string WithoutWayland(std::string_view platform) {
  std::string rest;
  while (!platform.empty()) {
    const std::size_t end = platform.find(';');
    const std::string_view entry = platform.substr(0, end);
    if (!entry.empty() && !IsWayland(entry)) rest += (rest.empty() ? "" : ";") + std::string(entry);
    platform.remove_prefix(end == std::string_view::npos ? platform.size() : end + 1);
  }
  return rest;
}

constexpr const char* kVirtualDisplay =
    "Run it on a desktop, or under a virtual display: xvfb-run -a moxel [time] [options]";

}  // namespace

DisplayChoice ChooseDisplay(const char* chosen, const char* display, const std::function<void()>& meanwhile) {
  // Run at the latest when the choice is made, on every path.
  Meanwhile other(meanwhile);
  DisplayChoice choice;
  if (chosen == nullptr && Variable("WAYLAND_DISPLAY") != nullptr) {
    // A Wayland session gets a native Wayland client, like the desktop's own programs;
    // X11 (Xwayland too) is the fallback where Qt's Wayland plugin cannot connect.
    if (sys::standin::WaylandCompositorAnswers()) return {true, "wayland;xcb", {}};
    choice.said = "moxel: the Wayland compositor named by WAYLAND_DISPLAY does not answer; trying the X display\n";
    choice.platform = "xcb";
  } else if (chosen != nullptr && IsWayland(chosen)) {
    // The user asked for Wayland first: the compositor is asked as Qt would ask it, and
    // only what else the user named is tried when it is silent.
    if (sys::standin::WaylandCompositorAnswers()) return choice;
    choice.platform = WithoutWayland(chosen);
    if (choice.platform.empty()) {
      return {false,
              {},
              "moxel: the Wayland compositor does not answer, and the platform chosen (" + Shown(chosen) +
                  ") names no other. Choose another (--platform xcb), or run it under a virtual display: xvfb-run "
                  "-a moxel [time] [options]\n"};
    }
    choice.said = "moxel: the Wayland compositor does not answer; trying " + Shown(choice.platform.c_str()) + "\n";
  }
  const std::string_view platform = !choice.platform.empty() ? std::string_view(choice.platform)
                                    : chosen != nullptr      ? std::string_view(chosen)
                                                             : std::string_view();
  if (!IsX11(platform)) return choice;
  if (display == nullptr) display = Variable("DISPLAY");
  if (XDisplayOpens(display, other)) return choice;
  const std::string what = display != nullptr ? "the X display \"" + Shown(display) + "\" cannot be opened"
                                              : std::string("no X display is set (DISPLAY)");
  return {false, {}, choice.said + "moxel: " + what + ". " + kVirtualDisplay + "\n"};
}

}  // namespace moxel
