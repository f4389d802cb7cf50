/*
 * Starts two private message buses in a scratch directory, runs a mock login service against them
 * and reads back which power calls that mock received. The constructor goes in order: directory,
 * both daemons, mock, then a wait until the mock's name has an owner on the system bus. A step
 * that fails stores its reason and leaves ready_ false. Each query opens its own short-lived
 * connection from the stored system address, so no connection is kept between calls.
 */
#include "bench/runner/private_buses.h"

#include <systemd/sd-bus.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

namespace moxel::bench {

namespace {

constexpr const char* kLogin = "org.freedesktop.login1";
constexpr const char* kLoginPath = "/org/freedesktop/login1";

// A client connection to one private bus; closed when it goes.
class Connection {
 public:
  explicit Connection(const std::string& address) {
    // Being marked as a bus client makes sd-bus register with the daemon on start, without which
    // it would be a plain peer link. On failure the pointer goes back to null, which callers test
    // through get() and the destructor accepts.
    if (sd_bus_new(&bus_) < 0 || sd_bus_set_address(bus_, address.c_str()) < 0 || sd_bus_set_bus_client(bus_, 1) < 0 ||
        sd_bus_start(bus_) < 0) {
      sd_bus_unref(bus_);
      bus_ = nullptr;
    }
  }
  ~Connection() { sd_bus_flush_close_unref(bus_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  sd_bus* get() const { return bus_; }

 private:
  sd_bus* bus_ = nullptr;
};

// A failed connection or call reads as "not owned", so the caller can simply ask again.
bool NameHasOwner(const std::string& address, const char* name) {
  Connection bus(address);
  if (!bus.get()) return false;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  // sd-bus stores a "b" value in an int, so a bool here would be overrun.
  int owned = 0;
  const int r = sd_bus_call_method(bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                   "NameHasOwner", &error, &reply, "s", name);
  if (r >= 0) sd_bus_message_read(reply, "b", &owned);
  sd_bus_message_unref(reply);
  sd_bus_error_free(&error);
  return owned != 0;
}

}  // namespace

PrivateBuses::PrivateBuses() {
  std::error_code noTemp;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(noTemp);
  std::string pattern = ((noTemp ? std::filesystem::path("/tmp") : temp) / "moxel-bench-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real path afterwards. directory_ is
  // set only then, and the destructor removes nothing if it is empty.
  if (!::mkdtemp(pattern.data())) {
    problem_ = "no scratch directory";
    return;
  }
  directory_ = pattern;
  systemBus_ = std::make_unique<harness::PrivateBus>(directory_, "system");
  sessionBus_ = std::make_unique<harness::PrivateBus>(directory_, "session");
  systemAddress_ = systemBus_->Address();
  sessionAddress_ = sessionBus_->Address();
  if (systemAddress_.empty() || sessionAddress_.empty()) {
    problem_ = "the private dbus-daemon did not start";
    return;
  }
  logind_ = harness::StartDbusMock({"--template", "logind"}, systemAddress_, sessionAddress_);
  const harness::Clock::time_point deadline = harness::Clock::now() + std::chrono::seconds(20);
  while (!NameHasOwner(systemAddress_, kLogin) && harness::Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Asked once more after the loop, because the loop also ends on the deadline.
  if (!NameHasOwner(systemAddress_, kLogin)) {
    problem_ = "logind's stand-in did not come up (is python3-dbusmock installed?)";
    return;
  }
  ready_ = true;
}

PrivateBuses::~PrivateBuses() {
  // The stand-in first, then the daemons it is attached to, then their sockets' directory.
  logind_.reset();
  sessionBus_.reset();
  systemBus_.reset();
  if (!directory_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
}

harness::Environment PrivateBuses::Variables() const {
  return {{"DBUS_SYSTEM_BUS_ADDRESS", systemAddress_},
          {"DBUS_SESSION_BUS_ADDRESS", sessionAddress_},
          {"XDG_RUNTIME_DIR", directory_},
          // No session of the machine's own is named to the program.
          {"XDG_SESSION_ID", ""}};
}

std::vector<std::string> PrivateBuses::PowerRequests() {
  Connection bus(systemAddress_);
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  std::vector<std::string> requests;
  // A failed query gives "?" rather than an empty list, which would mean that no power call was
  // made.
  if (!bus.get() || sd_bus_call_method(bus.get(), kLogin, kLoginPath, "org.freedesktop.DBus.Mock", "GetCalls", &error,
                                       &reply, nullptr) < 0) {
    sd_bus_error_free(&error);
    return {"?"};
  }
  // a(tsav): time, method name, arguments.
  if (sd_bus_message_enter_container(reply, 'a', "(tsav)") >= 0) {
    // Entering returns 0 at the end of the array and a negative value on error; both end the loop.
    while (sd_bus_message_enter_container(reply, 'r', "tsav") > 0) {
      std::uint64_t time = 0;
      const char* method = nullptr;
      // The arguments must be skipped, since a struct can't be left while part of it is unread.
      if (sd_bus_message_read(reply, "ts", &time, &method) < 0 || sd_bus_message_skip(reply, "av") < 0) break;
      const std::string name = method ? method : "";
      for (const char* power : {"PowerOff", "Reboot", "Suspend", "Hibernate", "HybridSleep", "TerminateSession",
                                "TerminateUser", "KillSession"})
        if (name == power) requests.push_back(name);
      sd_bus_message_exit_container(reply);
    }
  }
  sd_bus_message_unref(reply);
  sd_bus_error_free(&error);
  return requests;
}

}  // namespace moxel::bench
