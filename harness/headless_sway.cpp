/*
 * Runs sway as an unprivileged user in a scratch runtime directory and learns about it in two
 * ways: by running swaymsg against its IPC socket, and by searching its debug log. The constructor
 * starts sway, then a thread that moves sway's output into log_, and polls until the outputs are
 * listed; a step found to have failed leaves its reason in problem_. log_ and stopping_ are shared
 * with that thread under mutex_. The destructor joins the thread before letting go of sway, since
 * the thread reads through sway_.
 */
#include "harness/headless_sway.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "harness/wait_until.h"

namespace moxel::harness {

namespace {

constexpr const char* kUser = "nobody";
constexpr const char* kGroup = "nogroup";
constexpr const char* kSway = "/usr/bin/sway";
constexpr const char* kSwaymsg = "/usr/bin/swaymsg";
constexpr const char* kSetpriv = "/usr/bin/setpriv";
// An address no bus listens on: sway's idle inhibitors and the like find no D-Bus.
constexpr const char* kNoBus = "unix:path=/nonexistent";

std::vector<std::string> AsSwayUser(std::vector<std::string> command) {
  std::vector<std::string> argv = {kSetpriv, std::string("--reuid=") + kUser, std::string("--regid=") + kGroup,
                                   "--clear-groups", "--"};
  argv.insert(argv.end(), command.begin(), command.end());
  return argv;
}

// Counts matches that do not overlap. `part` must not be empty, as the search moves on by its
// length.
std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

}  // namespace

HeadlessSway::HeadlessSway(int outputs) {
  namespace fs = std::filesystem;
  for (const char* program : {kSway, kSwaymsg, kSetpriv}) {
    if (::access(program, X_OK) != 0) {
      problem_ = std::string(program) + " is not installed";
      return;
    }
  }
  const passwd* user = ::getpwnam(kUser);
  const group* userGroup = ::getgrnam(kGroup);
  if (user == nullptr || userGroup == nullptr) {
    problem_ = std::string("no user ") + kUser + " or group " + kGroup + " to run sway as";
    return;
  }
  char dirTemplate[] = "/tmp/moxel-sway-XXXXXX";
  if (::mkdtemp(dirTemplate) == nullptr) {
    problem_ = "no temporary directory";
    return;
  }
  // Kept from here on, so that the destructor removes the directory even when a later step fails.
  runtimeDir_ = dirTemplate;
  const std::string config = runtimeDir_ + "/config";
  // The temporary stream closes at the end of this statement, so the file is complete before sway
  // reads it. It stays owned by the test's user, so sway's user needs the read permission for
  // others set below.
  std::ofstream(config) << "xwayland disable\n";
  // The runtime directory belongs to sway's user alone, as a session's would.
  if (::chmod(config.c_str(), 0644) != 0 || ::chown(runtimeDir_.c_str(), user->pw_uid, userGroup->gr_gid) != 0 ||
      ::chmod(runtimeDir_.c_str(), 0700) != 0) {
    problem_ = "could not hand " + runtimeDir_ + " to " + kUser;
    return;
  }

  // sway takes SWAYSOCK as the place for its IPC socket unless something is there already.
  ipcSocket_ = runtimeDir_ + "/ipc.sock";
  sway_ = std::make_unique<ChildProcess>(AsSwayUser({kSway, "--debug", "--config", config}),
                                         ChildOptions{.environment = {{"XDG_RUNTIME_DIR", runtimeDir_},
                                                                      {"HOME", runtimeDir_},
                                                                      {"XDG_CONFIG_HOME", runtimeDir_},
                                                                      {"WLR_BACKENDS", "headless"},
                                                                      {"WLR_HEADLESS_OUTPUTS", std::to_string(outputs)},
                                                                      {"WLR_LIBINPUT_NO_DEVICES", "1"},
                                                                      {"WLR_RENDERER", "pixman"},
                                                                      {"DBUS_SESSION_BUS_ADDRESS", kNoBus},
                                                                      {"DBUS_SYSTEM_BUS_ADDRESS", kNoBus},
                                                                      {"WAYLAND_DISPLAY", ""},
                                                                      {"DISPLAY", ""},
                                                                      {"SWAYSOCK", ipcSocket_}},
                                                      .output = Stream::kPipe,
                                                      .errors = Stream::kPipe});
  // Started only now, as Drain() uses sway_ without a lock, and before the wait below, whose
  // failure messages quote log_.
  drainer_ = std::thread([this] { Drain(); });

  // sway makes its Wayland socket, then its IPC socket, and lists its outputs once they run.
  const std::string outputName = "\"name\": \"HEADLESS-";
  // Tells apart the two reasons for the wait to end early: the outputs are listed, or sway has
  // ended.
  bool listed = false;
  const auto listedOrEnded = [&] {
    if (!sway_->Running()) return true;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(runtimeDir_, error)) {
      const std::string name = entry.path().filename().string();
      // A Wayland socket has a lock file beside it, such as wayland-1.lock next to wayland-1; the
      // type check passes over that.
      if (entry.is_socket() && name.rfind("wayland-", 0) == 0) socketName_ = name;
    }
    if (!socketName_.empty() && fs::is_socket(ipcSocket_, error)) {
      int status = -1;
      const std::string outputsListed = Message({"-t", "get_outputs"}, &status);
      listed = status == 0 && Occurrences(outputsListed, outputName) == static_cast<std::size_t>(outputs);
    }
    return listed;
  };
  if (!WaitUntil(listedOrEnded, std::chrono::seconds(20)))
    problem_ = "sway did not list its outputs in time:\n" + Log();
  else if (!listed)
    problem_ = "sway ended at start-up:\n" + Log();
}

HeadlessSway::~HeadlessSway() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  // Not joinable when the constructor returned before starting the thread. Otherwise Drain() sees
  // stopping_ at its next turn, after a read of up to 100 ms.
  if (drainer_.joinable()) drainer_.join();
  sway_.reset();  // SIGTERM: sway removes its sockets
  if (!runtimeDir_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(runtimeDir_, ignored);
  }
}

std::string HeadlessSway::Message(const std::vector<std::string>& arguments, int* status) {
  // Naming the socket keeps swaymsg from looking for one in the environment, where another sway's
  // could be found.
  std::vector<std::string> command = {kSwaymsg, "--socket", ipcSocket_};
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::string output;
  const int exitStatus = RunProgram(AsSwayUser(command), &output, Stream::kDiscard);
  if (status != nullptr) *status = exitStatus;
  return output;
}

std::optional<bool> HeadlessSway::OutputPowered(const std::string& output) {
  int status = -1;
  const std::string outputs = Message({"-t", "get_outputs"}, &status);
  if (status != 0) return std::nullopt;
  // Each output's object starts with its name, and its power follows within the object.
  const std::string namePrefix = "\"name\": \"";
  // The closing quote keeps HEADLESS-1 from matching HEADLESS-10.
  const std::size_t at = outputs.find(namePrefix + output + "\"");
  if (at == std::string::npos) return std::nullopt;
  // Cut at the next output's name, so that its power is not taken for this one's. For the last
  // output find() gives npos, and substr() clamps the huge length to the end of the text.
  const std::string object = outputs.substr(at, outputs.find(namePrefix, at + 1) - at);
  for (const char* key : {"\"power\": ", "\"dpms\": "}) {
    const std::size_t value = object.find(key);
    if (value != std::string::npos) return object.compare(value + std::strlen(key), 4, "true") == 0;
  }
  return std::nullopt;
}

bool HeadlessSway::SwitchesOutputsOff() {
  if (!switchesOutputsOff_) {
    // "sway version 1.7": sway 1.7 is built on wlroots 0.15 alone, and 1.8 on 0.16, whose
    // headless outputs can be disabled.
    std::string version;
    RunProgram({kSway, "--version"}, &version, Stream::kDiscard);
    // Without "version " in the text, find() gives npos, min() turns that into the size and
    // nothing is left to parse: both numbers stay 0 and the answer is false.
    std::istringstream words(version.substr(std::min(version.find("version "), version.size())));
    std::string word;
    int major = 0;
    int minor = 0;
    char dot = 0;
    words >> word >> major >> dot >> minor;
    // "version 1.10" reads as 1 and 10, compared as numbers, so it counts as later than 1.8.
    switchesOutputsOff_ = major > 1 || (major == 1 && minor >= 8);
  }
  return *switchesOutputsOff_;
}

bool HeadlessSway::WaitForOutputOff(const std::string& output, Clock::time_point deadline) {
  if (!SwitchesOutputsOff()) return WaitForLogLine("Turning off output " + output, deadline);
  // Each look runs swaymsg: a few a second are plenty.
  for (;;) {
    // An unknown state does not equal false, so a failed swaymsg or an unlisted output is not
    // taken for off. Looking before the deadline check gives one look even when it has passed.
    if (OutputPowered(output) == std::optional<bool>(false)) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

void HeadlessSway::Drain() {
  for (;;) {
    {
      // Released before the read, so that Log() and the waiters are not held up by it.
      const std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) return;
    }
    // Wakes at least every 100 ms to see whether to stop. An empty answer long before that
    // is the pipe's end: sway has gone, and there is nothing more to read.
    const Clock::time_point asked = Clock::now();
    std::string line = sway_->ReadLine(std::chrono::milliseconds(100));
    if (line.empty()) {
      // An empty answer after 100 ms was a plain timeout, and the next read follows at once. One
      // after 1 ms is followed by a pause, so that the loop does not spin between sway's end and
      // the destructor.
      if (Clock::now() - asked < std::chrono::milliseconds(50))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    log_ += line;
    log_ += '\n';
    logGrew_.notify_all();
  }
}

bool HeadlessSway::WaitForLogLine(const std::string& text, Clock::time_point deadline) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The search covers the whole log since sway's start, so a line that came before the call counts
  // too. Waiting releases mutex_, which lets Drain() append and wake this to search again.
  return logGrew_.wait_until(lock, deadline, [&] { return log_.find(text) != std::string::npos; });
}

std::string HeadlessSway::Log() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return log_;
}

}  // namespace moxel::harness
