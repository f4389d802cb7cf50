#include "harness/headless_mutter.h"

#include <sys/stat.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ios>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "harness/logged_child.h"
#include "harness/wait_until.h"

namespace moxel::harness {

namespace {

// A give-up bound: its software renderer alone takes tens of seconds to start on a loaded
// two-core machine when other compositors start beside it.
constexpr auto kStartTimeout = std::chrono::milliseconds(90'000);
constexpr auto kFrameTimeout = std::chrono::milliseconds(30'000);

constexpr const char* kMutter = "/usr/bin/mutter";
constexpr const char* kPipeWire = "/usr/bin/pipewire";
constexpr const char* kWirePlumber = "/usr/bin/wireplumber";
constexpr const char* kGstLaunch = "/usr/bin/gst-launch-1.0";
constexpr std::uint64_t kCallTimeoutUsec = 10'000'000;

constexpr const char* kScreenCast = "org.gnome.Mutter.ScreenCast";
constexpr const char* kScreenCastSession = "org.gnome.Mutter.ScreenCast.Session";

bool IsSocket(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::is_socket(path, ignored);
}

// A connection to one of the private buses, and the few calls made on it here.
class Bus {
 public:
  explicit Bus(const std::string& address) {
    if (sd_bus_new(&bus_) < 0) return;
    if (sd_bus_set_address(bus_, address.c_str()) < 0 || sd_bus_set_bus_client(bus_, 1) < 0 || sd_bus_start(bus_) < 0) {
      bus_ = sd_bus_flush_close_unref(bus_);
    }
  }
  ~Bus() { sd_bus_flush_close_unref(bus_); }
  Bus(const Bus&) = delete;
  Bus& operator=(const Bus&) = delete;

  sd_bus* Get() const { return bus_; }
  bool Connected() const { return bus_ != nullptr; }

  bool NameHasOwner(const char* name) {
    int owned = 0;
    sd_bus_message* reply = nullptr;
    if (bus_ != nullptr &&
        sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "NameHasOwner", nullptr, &reply, "s", name) >= 0) {
      if (sd_bus_message_read(reply, "b", &owned) < 0) owned = 0;
    }
    sd_bus_message_unref(reply);
    return owned != 0;
  }

  // Calls a method whose reply is one object path: empty on any failure.
  std::string CallForPath(const char* path, const char* interface, const char* member, const char* types, ...) {
    sd_bus_message* call = nullptr;
    if (sd_bus_message_new_method_call(bus_, &call, kScreenCast, path, interface, member) < 0) return {};
    va_list arguments;
    va_start(arguments, types);
    const int appended = sd_bus_message_appendv(call, types, arguments);
    va_end(arguments);
    sd_bus_message* reply = nullptr;
    std::string result;
    const char* object = nullptr;
    if (appended >= 0 && sd_bus_call(bus_, call, kCallTimeoutUsec, nullptr, &reply) >= 0 &&
        sd_bus_message_read(reply, "o", &object) >= 0) {
      result = object;
    }
    sd_bus_message_unref(reply);
    sd_bus_message_unref(call);
    return result;
  }

  bool CallSession(const std::string& session, const char* member) {
    return sd_bus_call_method(bus_, kScreenCast, session.c_str(), kScreenCastSession, member, nullptr, nullptr, "") >=
           0;
  }

 private:
  sd_bus* bus_ = nullptr;
};

// The node mutter announces once a stream has started.
int OnStreamAdded(sd_bus_message* message, void* node, sd_bus_error*) {
  std::uint32_t id = 0;
  if (sd_bus_message_read(message, "u", &id) >= 0) *static_cast<std::int64_t*>(node) = id;
  return 0;
}

// Waits for `program` to end within `timeout`, killing it otherwise: its exit status, or -1.
int WaitWithin(ChildProcess& program, std::chrono::milliseconds timeout) {
  if (!WaitUntil([&] { return !program.Running(); }, timeout)) program.Kill();
  return program.Wait();
}

bool IsPng(const std::string& path) {
  char signature[8] = {};
  std::ifstream(path, std::ios::binary).read(signature, sizeof signature);
  return std::string(signature, sizeof signature) == "\x89PNG\r\n\x1a\n";
}

}  // namespace

bool HeadlessMutter::Installed() { return ::access(kMutter, X_OK) == 0; }

bool HeadlessMutter::ScreenshotInstalled() {
  for (const char* program : {kMutter, kPipeWire, kWirePlumber, kGstLaunch}) {
    if (::access(program, X_OK) != 0) return false;
  }
  return true;
}

HeadlessMutter::HeadlessMutter(const std::string& sessionBusAddress, const std::string& systemBusAddress)
    : sessionBusAddress_(sessionBusAddress), systemBusAddress_(systemBusAddress) {
  if (sessionBusAddress_.empty() || systemBusAddress_.empty()) {
    failure_ = "not started: a private bus address is missing";
    return;
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "moxel-mutter-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    failure_ = "no temporary directory";
    return;
  }
  directory_ = pattern;
  // Both private to this compositor: the runtime directory must be 0700 for Wayland and
  // PipeWire, and HOME holds whatever settings and state mutter and WirePlumber keep.
  runtimeDirectory_ = directory_ + "/runtime";
  homeDirectory_ = directory_ + "/home";
  if (::mkdir(runtimeDirectory_.c_str(), 0700) != 0 || ::mkdir(homeDirectory_.c_str(), 0700) != 0) {
    failure_ = "no runtime directory";
    return;
  }
  waylandDisplay_ = "wayland-0";

  // No logind is needed: the headless backend opens no seat or device.
  mutter_ = StartLogged({kMutter, "--headless", "--wayland", "--no-x11", "--wayland-display", waylandDisplay_,
                         "--virtual-monitor", std::to_string(kWidth) + "x" + std::to_string(kHeight)},
                        "mutter.log");
  Bus session(sessionBusAddress_);
  if (!session.Connected()) {
    Fail("the private session bus could not be reached", "mutter.log");
    return;
  }
  bool ended = false;
  ready_ = WaitUntil(
      [&] {
        ended = !mutter_->Running();
        return ended || (IsSocket(runtimeDirectory_ + "/" + waylandDisplay_) &&
                         session.NameHasOwner("org.gnome.Mutter.DisplayConfig"));
      },
      kStartTimeout);
  ready_ = ready_ && !ended;
  if (ended) {
    Fail("mutter ended with status " + std::to_string(mutter_->Wait()), "mutter.log");
  } else if (!ready_) {
    Fail("mutter had no Wayland socket or no DisplayConfig within " +
             std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kStartTimeout).count()) + " s",
         "mutter.log");
  }
}

void HeadlessMutter::Fail(const std::string& why, const std::string& logName) {
  failure_ = why + "\n" + EndOfLog(directory_ + "/" + logName);
}

HeadlessMutter::~HeadlessMutter() {
  // The screen cast's services go before the compositor that streams to them, and everything
  // has ended before its directory goes.
  sessionManager_.reset();
  pipeWire_.reset();
  mutter_.reset();
  if (!directory_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
}

Environment HeadlessMutter::ServiceEnvironment() const {
  return {{"DBUS_SESSION_BUS_ADDRESS", sessionBusAddress_},
          {"DBUS_SYSTEM_BUS_ADDRESS", systemBusAddress_},
          {"XDG_RUNTIME_DIR", runtimeDirectory_},
          {"PIPEWIRE_RUNTIME_DIR", runtimeDirectory_},
          {"PIPEWIRE_REMOTE", "pipewire-0"},
          {"HOME", homeDirectory_},
          {"XDG_CONFIG_HOME", homeDirectory_ + "/.config"},
          {"XDG_DATA_HOME", homeDirectory_ + "/.local/share"},
          {"XDG_STATE_HOME", homeDirectory_ + "/.local/state"},
          {"XDG_CACHE_HOME", homeDirectory_ + "/.cache"},
          // No dconf: settings start from their defaults and nothing is written anywhere.
          {"GSETTINGS_BACKEND", "memory"},
          // Nothing here may join a display of the caller's.
          {"DISPLAY", ""},
          {"WAYLAND_DISPLAY", ""}};
}

Environment HeadlessMutter::ClientEnvironment() const {
  // As in a GNOME Wayland session, so a program that asks what it runs on is told.
  return {{"DBUS_SESSION_BUS_ADDRESS", sessionBusAddress_},
          {"DBUS_SYSTEM_BUS_ADDRESS", systemBusAddress_},
          {"XDG_RUNTIME_DIR", runtimeDirectory_},
          {"WAYLAND_DISPLAY", waylandDisplay_},
          {"DISPLAY", ""},
          {"QT_QPA_PLATFORM", "wayland"},
          {"XDG_SESSION_TYPE", "wayland"},
          {"XDG_CURRENT_DESKTOP", "GNOME"}};
}

Environment HeadlessMutter::SessionEnvironment() const {
  Environment environment = ClientEnvironment();
  for (auto& [name, value] : environment) {
    if (name == "QT_QPA_PLATFORM") value = "";
  }
  environment.emplace_back("XDG_SESSION_ID", "");
  return environment;
}

std::unique_ptr<ChildProcess> HeadlessMutter::StartLogged(const std::vector<std::string>& argv,
                                                          const std::string& logName) {
  return harness::StartLogged(argv, ServiceEnvironment(), directory_ + "/" + logName);
}

bool HeadlessMutter::StartPipeWire() {
  if (pipeWire_ && pipeWire_->Running()) return true;
  if (!ScreenshotInstalled()) {
    failure_ = "pipewire, wireplumber or gst-launch-1.0 is not installed";
    return false;
  }
  pipeWire_ = StartLogged({kPipeWire}, "pipewire.log");
  if (!WaitUntil([&] { return !pipeWire_->Running() || IsSocket(runtimeDirectory_ + "/pipewire-0"); }, kStartTimeout) ||
      !pipeWire_->Running()) {
    Fail("PipeWire did not come up", "pipewire.log");
    return false;
  }
  // The session manager links the screen cast's stream to the capture; until it runs, the
  // capture waits rather than fails, so its start is not waited for.
  sessionManager_ = StartLogged({kWirePlumber}, "wireplumber.log");
  return true;
}

bool HeadlessMutter::Screenshot(const std::string& pngPath) {
  if (!ready_) return false;
  if (!StartPipeWire()) return false;
  // The screen cast lasts as long as the connection that asked for it.
  Bus bus(sessionBusAddress_);
  if (!bus.Connected()) {
    failure_ = "the private session bus could not be reached";
    return false;
  }
  const std::string session = bus.CallForPath("/org/gnome/Mutter/ScreenCast", kScreenCast, "CreateSession", "a{sv}", 0);
  if (session.empty()) {
    Fail("mutter made no screen cast session", "mutter.log");
    return false;
  }
  // An empty connector is the primary monitor, the only one; the pointer is left out.
  const std::string stream =
      bus.CallForPath(session.c_str(), kScreenCastSession, "RecordMonitor", "sa{sv}", "", 1, "cursor-mode", "u", 0u);
  std::int64_t node = -1;
  sd_bus_slot* match = nullptr;
  bool captured = false;
  if (!stream.empty() &&
      sd_bus_match_signal(bus.Get(), &match, kScreenCast, stream.c_str(), "org.gnome.Mutter.ScreenCast.Stream",
                          "PipeWireStreamAdded", OnStreamAdded, &node) >= 0 &&
      bus.CallSession(session, "Start")) {
    const Clock::time_point deadline = Clock::now() + kFrameTimeout;
    while (node < 0 && Clock::now() < deadline) {
      if (sd_bus_process(bus.Get(), nullptr) == 0) sd_bus_wait(bus.Get(), 100'000);
    }
    if (node >= 0) {
      std::error_code ignored;
      std::filesystem::remove(pngPath, ignored);
      auto capture = StartLogged({kGstLaunch, "-q", "pipewiresrc", "path=" + std::to_string(node), "num-buffers=1", "!",
                                  "videoconvert", "!", "pngenc", "!", "filesink", "location=\"" + pngPath + "\""},
                                 "capture.log");
      const int status = WaitWithin(*capture, kFrameTimeout);
      captured = status == 0 && IsPng(pngPath);
      if (!captured) Fail("the capture ended with status " + std::to_string(status) + " and no PNG", "capture.log");
    } else {
      Fail("mutter announced no PipeWire stream", "mutter.log");
    }
    bus.CallSession(session, "Stop");
  } else {
    Fail("mutter did not start recording its monitor", "mutter.log");
  }
  sd_bus_slot_unref(match);
  return captured;
}

}  // namespace moxel::harness
