#include "harness/desktop_session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "harness/bus_client.h"

namespace moxel::harness {

namespace {

// How long one program may take to put its name on the bus, a give-up bound: a session
// manager on a loaded two-core machine, with other desktops starting beside it, reading its
// schemas and settings, takes tens of seconds (mate-session has been seen taking more than
// thirty).
constexpr auto kProgramStart = std::chrono::seconds(60);

}  // namespace

DesktopSession::DesktopSession(const DesktopSetup& setup, const std::string& sessionAddress,
                               const std::string& systemAddress) {
  const std::string& root = root_.Path();
  if (root.empty()) {
    Fail("no scratch directory for the desktop");
    return;
  }
  if (display_.Name().empty()) {
    Fail("Xvfb did not start");
    return;
  }
  const std::string home = root + "/home";
  const std::string runtime = root + "/runtime";
  for (const char* folder : {"/home/.config", "/home/.local/share", "/home/.cache", "/data", "/xdg", "/runtime"})
    std::filesystem::create_directories(root + folder);
  ::chmod(runtime.c_str(), 0700);  // as a runtime directory must be, or GLib complains
  for (const auto& [path, content] : setup.files) {
    // "config/" is the home's own .config, as the desktops expect to find it.
    const std::string full = root + "/" + (path.rfind("config/", 0) == 0 ? "home/.config/" + path.substr(7) : path);
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    std::ofstream(full) << content;
  }
  environment_ = {{"DBUS_SESSION_BUS_ADDRESS", sessionAddress},
                  {"DBUS_SYSTEM_BUS_ADDRESS", systemAddress},
                  {"DISPLAY", display_.Name()},
                  {"WAYLAND_DISPLAY", ""},
                  {"XDG_SESSION_TYPE", "x11"},
                  {"XDG_SESSION_ID", ""},
                  {"XDG_CURRENT_DESKTOP", setup.currentDesktop},
                  {"HOME", home},
                  {"XDG_CONFIG_HOME", home + "/.config"},
                  {"XDG_DATA_HOME", home + "/.local/share"},
                  {"XDG_CACHE_HOME", home + "/.cache"},
                  {"XDG_RUNTIME_DIR", runtime},
                  // Our own files first; the installed ones for schemas, interfaces and icons.
                  {"XDG_DATA_DIRS", root + "/data:/usr/share"},
                  // Only ours: no autostart entry and no default settings of other desktops.
                  {"XDG_CONFIG_DIRS", root + "/xdg"},
                  {"GSETTINGS_BACKEND", "keyfile"},
                  // The accessibility bus would be started on the session bus otherwise.
                  {"NO_AT_BRIDGE", "1"},
                  {"QT_QPA_PLATFORM", "xcb"}};
  environment_.insert(environment_.end(), setup.environment.begin(), setup.environment.end());

  std::unique_ptr<BusClient> session;
  std::unique_ptr<BusClient> system;
  try {
    session = std::make_unique<BusClient>(sessionAddress);
    system = std::make_unique<BusClient>(systemAddress);
  } catch (const std::exception& error) {
    Fail(std::string("the private buses do not answer: ") + error.what());
    return;
  }
  for (const DesktopProgram& program : setup.programs) {
    if (::access(program.argv.at(0).c_str(), X_OK) != 0) {
      Fail(program.argv[0] + " is not installed");
      return;
    }
    programs_.push_back(std::make_unique<ChildProcess>(program.argv, ChildOptions{.environment = environment_,
                                                                                  .output = Stream::kLog,
                                                                                  .errors = Stream::kLog,
                                                                                  .log = root + "/desktop.log",
                                                                                  .ownGroup = true}));
    BusClient& bus = program.systemBus ? *system : *session;
    if (!program.busName.empty() && !bus.WaitForName(program.busName, kProgramStart)) {
      Fail(program.argv[0] + (programs_.back()->Running() ? " did not own " + program.busName + " within " +
                                                                std::to_string(kProgramStart.count()) + " s"
                                                          : " ended before it owned " + program.busName));
      return;
    }
  }
}

DesktopSession::~DesktopSession() {
  // The last started first: a power manager goes before the session manager it talks to.
  while (!programs_.empty()) programs_.pop_back();
}

std::string DesktopSession::LogEnd() const {
  std::ifstream in(root_.Path() + "/desktop.log");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  const std::size_t first = lines.size() > 30 ? lines.size() - 30 : 0;
  std::string text;
  for (std::size_t i = first; i < lines.size(); ++i) text += lines[i] + "\n";
  return text;
}

void DesktopSession::Fail(const std::string& why) { failure_ = why + "\n" + LogEnd(); }

}  // namespace moxel::harness
