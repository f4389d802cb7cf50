#include "harness/power_buses.h"

#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

#include "harness/power_requests.h"
#include "harness/wait_until.h"

namespace moxel::harness {

PowerBuses::PowerBuses() {
  if (Directory().empty()) {
    problem_ = "no scratch directory for the private buses";
    return;
  }
  systemBus_ = std::make_unique<PrivateBus>(Directory(), "system");
  sessionBus_ = std::make_unique<PrivateBus>(Directory(), "session");
  systemAddress_ = systemBus_->Address();
  sessionAddress_ = sessionBus_->Address();
  if (systemAddress_.empty() || sessionAddress_.empty()) {
    problem_ = "the private dbus-daemon did not start";
    return;
  }
  logind_ = StartDbusMock({"--template", "logind"}, systemAddress_, sessionAddress_);
  try {
    systemClient_ = std::make_unique<BusClient>(systemAddress_);
    sessionClient_ = std::make_unique<BusClient>(sessionAddress_);
    if (!systemClient_->WaitForName(kLogin, kGiveUpAfter))
      problem_ = "logind's stand-in did not come up (is python3-dbusmock installed?)";
  } catch (const std::runtime_error& error) {
    problem_ = std::string("the private buses do not answer: ") + error.what();
  }
}

PowerBuses::~PowerBuses() {
  // The clients and the stand-in first, then the daemons they are attached to; the scratch
  // directory with the sockets goes last, as the first member.
  systemClient_.reset();
  sessionClient_.reset();
  logind_.reset();
  sessionBus_.reset();
  systemBus_.reset();
}

Environment PowerBuses::Variables() const {
  return {{"DBUS_SYSTEM_BUS_ADDRESS", systemAddress_},
          {"DBUS_SESSION_BUS_ADDRESS", sessionAddress_},
          // sd-bus looks for a user bus here when no session address is given.
          {"XDG_RUNTIME_DIR", Directory()},
          {"XDG_SESSION_ID", ""}};
}

Environment PowerBuses::ProgramEnvironment(const std::string& display) const {
  Environment environment = Variables();
  environment.insert(environment.end(), {{"DISPLAY", display}, {"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", ""}});
  return environment;
}

std::string PowerBuses::ResetLogind() {
  try {
    BusClient& bus = System();
    bus.Reset(kLogin, kLoginPath);
    // The mock drops a released inhibitor when it notices the closed descriptor, a moment later.
    if (!WaitUntil([&] { return bus.InhibitorCount() == 0; }, kGiveUpAfter))
      return "an inhibitor of an earlier run is still held";
    // Last, so the log holds only what comes after.
    bus.ClearCalls(kLogin, kLoginPath);
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return {};
}

std::vector<std::string> PowerBuses::PowerRequests() {
  try {
    return harness::PowerRequests(System().Calls(kLogin, kLoginPath));
  } catch (const std::runtime_error&) {
    return {"?"};
  }
}

}  // namespace moxel::harness
