#include "harness/gnome_power_session.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "harness/bus_client.h"
#include "harness/dbus_daemon.h"
#include "harness/gnome_session.h"
#include "harness/logged_child.h"
#include "harness/mutter_activity_watch.h"
#include "harness/wait_until.h"

namespace moxel::harness {

namespace {

using namespace std::chrono_literals;

// A give-up bound for each service to come up: on a loaded two-core machine, with other
// desktops starting beside it, gnome-session and its plugin take tens of seconds.
constexpr auto kStartTimeout = 60s;
// How long the pointer is moved, again and again, until mutter's idle monitor counts a move:
// a give-up bound, far beyond what a loaded machine takes.
constexpr auto kInputSeen = 60s;
// A move not counted by then is followed by another, in case it went astray; one counted late
// still counts, as the watch fires for whichever comes first.
constexpr std::chrono::milliseconds kMoveAgainAfter = 2s;
constexpr double kStep = 12.0;

constexpr const char* kPowerPluginProgram = "/usr/libexec/gsd-power";
constexpr const char* kDconfService = "/usr/libexec/dconf-service";
constexpr const char* kGsettings = "/usr/bin/gsettings";

constexpr const char* kUpower = "org.freedesktop.UPower";
constexpr const char* kUpowerPath = "/org/freedesktop/UPower";
constexpr const char* kDconf = "ca.desrt.dconf";
constexpr const char* kPowerPlugin = "org.gnome.SettingsDaemon.Power";
constexpr const char* kPowerSettings = "org.gnome.settings-daemon.plugins.power";

constexpr const char* kSessionManager = "org.gnome.SessionManager";
constexpr const char* kSessionManagerPath = "/org/gnome/SessionManager";
constexpr const char* kInhibitor = "org.gnome.SessionManager.Inhibitor";

constexpr const char* kRemoteDesktop = "org.gnome.Mutter.RemoteDesktop";
constexpr const char* kRemoteDesktopPath = "/org/gnome/Mutter/RemoteDesktop";
constexpr const char* kRemoteDesktopSession = "org.gnome.Mutter.RemoteDesktop.Session";
constexpr const char* kIdleMonitor = "org.gnome.Mutter.IdleMonitor";
constexpr const char* kIdleMonitorPath = "/org/gnome/Mutter/IdleMonitor/Core";

// The session file names one component, and gnome-session finds its desktop entry by name.
constexpr const char* kSessionName = "moxel-power";
constexpr const char* kComponent = "moxel-gnome-power";

struct MessageRelease {
  void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using Reply = std::unique_ptr<sd_bus_message, MessageRelease>;

template <class Value>
Value Read(sd_bus_message* reply, const char* type) {
  Value value{};
  if (sd_bus_message_read(reply, type, &value) < 0) throw std::runtime_error(std::string("reading ") + type);
  return value;
}

std::uint64_t IdleTime(BusClient& bus) {
  const Reply reply(bus.Call(kIdleMonitor, kIdleMonitorPath, kIdleMonitor, "GetIdletime", nullptr));
  return Read<std::uint64_t>(reply.get(), "t");
}

bool Write(const std::string& path, const std::string& text) {
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  std::ofstream out(path);
  out << text;
  return static_cast<bool>(out.flush());
}

}  // namespace

bool GnomePowerSession::Installed() {
  for (const char* program : {kGnomeSessionProgram, kPowerPluginProgram, kDconfService, kGsettings}) {
    if (::access(program, X_OK) != 0) return false;
  }
  return true;
}

GnomePowerSession::GnomePowerSession(const HeadlessMutter& mutter, const std::string& sessionBusAddress,
                                     const std::string& systemBusAddress, std::chrono::seconds suspendAfter)
    : sessionBusAddress_(sessionBusAddress), systemBusAddress_(systemBusAddress) {
  if (!mutter.Ready() || sessionBusAddress_.empty() || systemBusAddress_.empty()) {
    failure_ = "not started: mutter is not ready or a private bus address is missing";
    return;
  }
  if (directory_.Path().empty()) {
    failure_ = "no scratch directory";
    return;
  }
  try {
    Start(mutter, suspendAfter);
  } catch (const std::runtime_error& error) {
    Fail(std::string("the private buses did not answer: ") + error.what());
  }
}

void GnomePowerSession::Start(const HeadlessMutter& mutter, std::chrono::seconds suspendAfter) {
  const std::string home = directory_.Path() + "/home";
  if (::mkdir(home.c_str(), 0700) != 0) {
    failure_ = "no home directory";
    return;
  }
  // As a GNOME Wayland session gives it to the programs it starts, on mutter's display and
  // runtime directory, with a HOME whose dconf database holds only what is written here.
  // The configuration directories are ours alone: the machine's autostart entries would
  // start every desktop service installed, and they are none of this session's.
  environment_ = mutter.ClientEnvironment();
  environment_.insert(environment_.end(), {{"HOME", home},
                                           {"XDG_CONFIG_HOME", home + "/.config"},
                                           {"XDG_DATA_HOME", home + "/.local/share"},
                                           {"XDG_CACHE_HOME", home + "/.cache"},
                                           {"XDG_STATE_HOME", home + "/.local/state"},
                                           {"XDG_CONFIG_DIRS", directory_.Path() + "/xdg"},
                                           {"XDG_SESSION_ID", ""},
                                           {"GSETTINGS_BACKEND", "dconf"},
                                           {"GDK_BACKEND", "wayland"}});

  BusClient system(systemBusAddress_);
  BusClient session(sessionBusAddress_);
  // gsd-power reads where the power comes from before it chooses the AC delay.
  upower_ = StartDbusMock({"--template", "upower"}, systemBusAddress_, sessionBusAddress_);
  if (!system.WaitForName(kUpower, kStartTimeout)) {
    failure_ = "UPower's stand-in did not come up";
    return;
  }
  const Reply mains(system.Call(kUpower, kUpowerPath, "org.freedesktop.DBus.Mock", "AddAC", "ss", "mains", "Mains"));

  // The private bus starts no services itself, so dconf's writer is started here.
  dconf_ = StartLogged({kDconfService}, environment_, directory_.Path() + "/dconf.log");
  if (!session.WaitForName(kDconf, kStartTimeout)) {
    Fail("dconf's service did not come up", "dconf.log");
    return;
  }
  if (!WriteSettings(suspendAfter) || !WriteSession()) return;

  sessionManager_ =
      StartLogged(GnomeSessionCommand(kSessionName), environment_, directory_.Path() + "/gnome-session.log");
  bool ended = false;
  const bool up = WaitUntil(
      [&] {
        ended = !sessionManager_->Running();
        return ended || session.NameHasOwner(kPowerPlugin);
      },
      kStartTimeout);
  if (ended) {
    Fail("gnome-session ended with status " + std::to_string(sessionManager_->Wait()));
    return;
  }
  if (!up) {
    Fail("gnome-session did not start gsd-power within " + std::to_string(kStartTimeout.count()) + " s");
    return;
  }
  const Reply owner(session.Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                 "GetConnectionUnixProcessID", "s", kPowerPlugin));
  powerPlugin_ = static_cast<pid_t>(Read<std::uint32_t>(owner.get(), "u"));
}

bool GnomePowerSession::WriteSettings(std::chrono::seconds suspendAfter) {
  const std::vector<std::vector<std::string>> settings = {
      {"sleep-inactive-ac-timeout", std::to_string(suspendAfter.count())},
      {"sleep-inactive-ac-type", "suspend"},
  };
  for (const auto& setting : settings) {
    ChildProcess gsettings({kGsettings, "set", kPowerSettings, setting[0], setting[1]},
                           {.environment = environment_, .output = Stream::kPipe, .errors = Stream::kPipe});
    const std::string said = gsettings.ReadToEnd();
    if (gsettings.Wait() != 0) {
      failure_ = "gsettings could not set " + setting[0] + ": " + said;
      return false;
    }
  }
  return true;
}

bool GnomePowerSession::WriteSession() {
  const std::string home = directory_.Path() + "/home";
  const bool written =
      Write(home + "/.config/gnome-session/sessions/" + kSessionName + ".session",
            std::string("[GNOME Session]\nName=The power plugin alone\nRequiredComponents=") + kComponent + ";\n") &&
      Write(home + "/.local/share/applications/" + kComponent + ".desktop",
            std::string("[Desktop Entry]\nType=Application\nName=GNOME power management\nExec=") + kPowerPluginProgram +
                "\nNoDisplay=true\nX-GNOME-Autostart-Phase=Initialization\nX-GNOME-Autostart-Notify=true\n");
  if (!written) failure_ = "the session file could not be written";
  return written;
}

GnomePowerSession::~GnomePowerSession() {
  // gnome-session ends its components on SIGTERM; the plugin is ended by its id should it be
  // left, before the stand-ins it talks to go.
  sessionManager_.reset();
  if (powerPlugin_ > 0) {
    try {
      BusClient session(sessionBusAddress_);
      if (!WaitUntil([&] { return !session.NameHasOwner(kPowerPlugin); }, 5s)) ::kill(powerPlugin_, SIGKILL);
      WaitUntil([&] { return !session.NameHasOwner(kPowerPlugin); }, 5s);
    } catch (const std::runtime_error&) {
      ::kill(powerPlugin_, SIGKILL);
    }
  }
  dconf_.reset();
  upower_.reset();
}

void GnomePowerSession::Fail(const std::string& why, const std::string& logName) {
  failure_ = why + "\n" + EndOfLog(directory_.Path() + "/" + logName);
}

std::optional<Clock::time_point> GnomePowerSession::MovePointer() {
  try {
    // The remote-desktop session lasts as long as this connection, and is stopped before it
    // goes.
    BusClient session(sessionBusAddress_);
    const Reply created(session.Call(kRemoteDesktop, kRemoteDesktopPath, kRemoteDesktop, "CreateSession", nullptr));
    const std::string path = Read<const char*>(created.get(), "o");
    const Reply started(session.Call(kRemoteDesktop, path, kRemoteDesktopSession, "Start", nullptr));
    // Added right before the first move: the moves are the only input from then on.
    MutterActivityWatch activity(sessionBusAddress_);
    const Clock::time_point deadline = Clock::now() + kInputSeen;
    bool seen = false;
    int moves = 0;
    // Back and forth, so that no move is lost against the edge of the monitor.
    for (double step = kStep; !seen && Clock::now() < deadline; step = -step, ++moves) {
      const Reply moved(
          session.Call(kRemoteDesktop, path, kRemoteDesktopSession, "NotifyPointerMotionRelative", "dd", step, step));
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      seen = activity.WaitFired(std::clamp(left, 0ms, kMoveAgainAfter));
    }
    std::optional<Clock::time_point> input;
    if (seen) {
      // When the monitor puts the last input: the move it counted, or one sent after it.
      const Clock::time_point asked = Clock::now();
      input = asked - std::chrono::milliseconds(IdleTime(session));
    } else {
      failure_ = "mutter's idle monitor counted none of " + std::to_string(moves) + " pointer moves within " +
                 std::to_string(kInputSeen.count()) + " s";
    }
    const Reply stopped(session.Call(kRemoteDesktop, path, kRemoteDesktopSession, "Stop", nullptr));
    return input;
  } catch (const std::runtime_error& error) {
    failure_ = std::string("the pointer could not be moved: ") + error.what();
    return std::nullopt;
  }
}

std::vector<std::string> GnomePowerSession::Inhibitors() {
  std::vector<std::string> inhibitors;
  try {
    BusClient session(sessionBusAddress_);
    const Reply listed(session.Call(kSessionManager, kSessionManagerPath, kSessionManager, "GetInhibitors", nullptr));
    if (sd_bus_message_enter_container(listed.get(), 'a', "o") < 0) throw std::runtime_error("reading GetInhibitors");
    std::vector<std::string> paths;
    const char* path = nullptr;
    while (sd_bus_message_read(listed.get(), "o", &path) > 0) paths.emplace_back(path);
    for (const std::string& inhibitor : paths) {
      const Reply app(session.Call(kSessionManager, inhibitor, kInhibitor, "GetAppId", nullptr));
      const Reply flags(session.Call(kSessionManager, inhibitor, kInhibitor, "GetFlags", nullptr));
      const Reply reason(session.Call(kSessionManager, inhibitor, kInhibitor, "GetReason", nullptr));
      inhibitors.push_back(std::string(Read<const char*>(app.get(), "s")) + " " +
                           std::to_string(Read<std::uint32_t>(flags.get(), "u")) + " " +
                           Read<const char*>(reason.get(), "s"));
    }
  } catch (const std::runtime_error& error) {
    inhibitors = {std::string("(gnome-session could not be asked: ") + error.what() + ")"};
  }
  return inhibitors;
}

}  // namespace moxel::harness
