#include "harness/dummy_xorg.h"

#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace moxel::harness {

namespace {

// The server itself: /usr/bin/Xorg is a shell script that picks a setuid wrapper.
constexpr const char* kXorg = "/usr/lib/xorg/Xorg";
constexpr const char* kDummyDriver = "/usr/lib/xorg/modules/drivers/dummy_drv.so";

// One dummy screen at a small mode. No input devices are looked for (udev would hand the
// server the machine's keyboards and mice), nor graphics cards other than the dummy.
constexpr const char* kConfiguration = R"(Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "AutoAddGPU" "false"
EndSection

Section "Device"
  Identifier "dummy card"
  Driver "dummy"
  VideoRam 4096
EndSection

Section "Monitor"
  Identifier "dummy monitor"
  HorizSync 5.0 - 1000.0
  VertRefresh 5.0 - 200.0
  Modeline "320x240" 6.0 320 336 352 400 240 243 247 250
EndSection

Section "Screen"
  Identifier "dummy screen"
  Device "dummy card"
  Monitor "dummy monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "320x240"
  EndSubSection
EndSection
)";

std::string MakeDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "moxel-xorg-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

// The log's error lines; the server also logs harmless ones (input modules that are not
// installed), so all of them are kept and the reader picks.
std::string ErrorsOf(const std::string& log) {
  std::ifstream in(log);
  if (!in) return "the server wrote no log";
  std::string errors;
  for (std::string line; std::getline(in, line);) {
    // Not the legend at the top, which is indented.
    const auto at = line.find("(EE) ");
    if (at != std::string::npos && line[0] != '\t' && line.find_first_not_of(' ', at + 5) != std::string::npos) {
      errors += line.substr(at) + "\n";
    }
  }
  return errors.empty() ? "no error in the server's log" : errors;
}

bool IsNumber(const std::string& text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace

bool DummyXorg::Installed() { return ::access(kXorg, X_OK) == 0 && ::access(kDummyDriver, R_OK) == 0; }

DummyXorg::DummyXorg() {
  directory_ = MakeDirectory();
  if (directory_.empty()) {
    failure_ = "no temporary directory";
    return;
  }
  const std::string configuration = directory_ + "/xorg.conf";
  const std::string configDirectory = directory_ + "/xorg.conf.d";
  const std::string log = directory_ + "/Xorg.log";
  std::ofstream(configuration) << kConfiguration;
  // Empty, so the machine's /etc/X11/xorg.conf.d adds nothing. (The packaged defaults in
  // /usr/share/X11/xorg.conf.d are still read: only input classes, unused here.)
  std::filesystem::create_directory(configDirectory);

  // Kept off the consoles: the dummy driver asks for none, so Xorg opens no VT, and vt63
  // names one so Xorg does not even open /dev/tty0 to look for a free one. -sharevts would
  // keep it from switching VTs and from taking the keyboard should it open one after all;
  // -novtswitch turns off Ctrl+Alt+Fn. No -keeptty: without it Xorg gives up logind (which
  // would hand it devices through the system bus) before asking for it.
  const std::vector<std::string> argv = {kXorg,         "-config",   configuration, "-configdir", configDirectory,
                                         "-logfile",    log,         "-nolisten",   "tcp",        "-noreset",
                                         "-novtswitch", "-sharevts", "vt63",        "-displayfd", "1"};
  // Xorg connects to the system bus all the same; this one leads nowhere.
  const std::string noBus = "unix:path=" + directory_ + "/no-bus";
  server_ = std::make_unique<ChildProcess>(argv, ChildOptions{.environment = {{"DBUS_SYSTEM_BUS_ADDRESS", noBus},
                                                                              {"DBUS_SESSION_BUS_ADDRESS", noBus},
                                                                              {"XDG_RUNTIME_DIR", directory_}},
                                                              .output = Stream::kPipe,
                                                              .errors = Stream::kDiscard});
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
  const std::string number = server_->ReadLine(std::chrono::seconds(30));
  if (IsNumber(number)) {
    name_ = ":" + number;
    return;
  }
  std::ostringstream why;
  if (Clock::now() < deadline) {  // the pipe closed: the server is ending
    why << "Xorg ended with status " << server_->Wait() << "\n";
  } else {
    why << "Xorg gave no display number within 30 s\n";
  }
  failure_ = why.str() + ErrorsOf(log);
  server_.reset();
}

DummyXorg::~DummyXorg() {
  server_.reset();  // the server ends, and closes its log, before its directory goes
  if (!directory_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
}

}  // namespace moxel::harness
