// Switching outputs off through wlroots' output power protocol: against a real headless sway,
// against Wayland servers that cannot or will not do it, and where there is none. Every case
// runs with a runtime directory of its own, so no case can reach the session this test may run
// in, whatever WAYLAND_DISPLAY the function ends up using.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-server.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "harness/headless_sway.h"
#include "harness/scoped_env.h"
#include "harness/temp_dir.h"
#include "system/linux/display_wlroots.h"
#include "wlr-output-power-management-unstable-v1-client-protocol.h"

namespace {

using sys::standin::SwitchOutputsOffThroughWlroots;
using sys::standin::WaylandOutputPower;
using Clock = std::chrono::steady_clock;
using moxel::harness::TempDir;

const char* Name(WaylandOutputPower result) {
  switch (result) {
    case WaylandOutputPower::kNoCompositor:
      return "kNoCompositor";
    case WaylandOutputPower::kNotOffered:
      return "kNotOffered";
    case WaylandOutputPower::kSwitchedOff:
      return "kSwitchedOff";
  }
  return "?";
}

// The function on a thread of its own: nothing when it has not come back in ten seconds (it
// should take 300 ms at most), so a hang fails the case instead of the whole run. A hung call
// is left behind; the process ends soon after.
std::optional<WaylandOutputPower> SwitchOffUnlessItHangs() {
  std::packaged_task<WaylandOutputPower()> task(SwitchOutputsOffThroughWlroots);
  std::future<WaylandOutputPower> result = task.get_future();
  std::thread(std::move(task)).detach();
  if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) return std::nullopt;
  return result.get();
}

int UnixSocket() { return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0); }

bool Bind(int fd, const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  return ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

bool Connect(int fd, const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  return ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

// What listens on the socket the cases point WAYLAND_DISPLAY at.
enum class Server {
  kNothingListens,       // a socket file whose server has gone
  kFullBacklog,          // a server that stopped accepting, its backlog full
  kSilent,               // accepts, reads nothing, answers nothing: a hung compositor
  kHangsUp,              // accepts and closes the connection at once
  kWithoutPowerManager,  // a real Wayland server with an output but not the protocol
};

// The server side of a case, running until the object goes.
class FakeServer {
 public:
  FakeServer(Server kind, const std::string& path) {
    switch (kind) {
      case Server::kNothingListens: {
        const int fd = UnixSocket();
        ready_ = Bind(fd, path);
        ::close(fd);
        break;
      }
      case Server::kFullBacklog: {
        // A backlog of 0 takes one connection that is never accepted; ours fills it.
        listener_ = UnixSocket();
        filler_ = UnixSocket();
        ready_ = Bind(listener_, path) && ::listen(listener_, 0) == 0 && Connect(filler_, path);
        break;
      }
      case Server::kSilent:
      case Server::kHangsUp:
        listener_ = UnixSocket();
        ready_ = Bind(listener_, path) && ::listen(listener_, 8) == 0;
        if (ready_) thread_ = std::thread([this, kind] { Accept(kind == Server::kHangsUp); });
        break;
      case Server::kWithoutPowerManager:
        listener_ = UnixSocket();
        ready_ = Bind(listener_, path) && ::listen(listener_, 8) == 0;
        if (ready_) {
          display_ = wl_display_create();
          wl_global_create(display_, &wl_output_interface, 1, nullptr, BindOutput);
          ready_ = wl_display_add_socket_fd(display_, listener_) == 0;
          listener_ = -1;  // the display owns it now
          if (ready_) thread_ = std::thread([this] { Serve(); });
        }
        break;
    }
  }
  ~FakeServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    // A client whose hang-up the loop had not dispatched yet is still the display's: only
    // wl_display_destroy_clients frees it.
    if (display_ != nullptr) {
      wl_display_destroy_clients(display_);
      wl_display_destroy(display_);
    }
    for (const int fd : accepted_) ::close(fd);
    for (const int fd : {listener_, filler_}) {
      if (fd >= 0) ::close(fd);
    }
  }
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;

  bool Ready() const { return ready_; }

 private:
  static void BindOutput(wl_client* client, void*, uint32_t version, uint32_t id) {
    wl_resource_create(client, &wl_output_interface, static_cast<int>(version), id);
  }

  void Accept(bool hangUp) {
    while (!stop_) {
      pollfd waiting{listener_, POLLIN, 0};
      if (::poll(&waiting, 1, 50) <= 0) continue;
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      if (hangUp) {
        ::close(fd);
      } else {
        accepted_.push_back(fd);
      }
    }
  }

  void Serve() {
    wl_event_loop* loop = wl_display_get_event_loop(display_);
    while (!stop_) {
      wl_event_loop_dispatch(loop, 50);
      wl_display_flush_clients(display_);
    }
  }

  bool ready_ = true;
  int listener_ = -1;
  int filler_ = -1;
  std::vector<int> accepted_;
  wl_display* display_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stop_{false};
};

struct ServerRow {
  const char* name;
  Server server;
  // WAYLAND_DISPLAY: nullptr unset, "" empty, "wayland-0" the fake's socket in the runtime
  // directory, "/wayland-0" the same by its absolute path.
  const char* display;
  bool runtimeDir;  // XDG_RUNTIME_DIR set to the case's own directory, or unset
  WaylandOutputPower expected;
};

void PrintTo(const ServerRow& row, std::ostream* out) { *out << row.name; }

class WithoutWlroots : public ::testing::TestWithParam<ServerRow> {};

// No connection is kNoCompositor; a connection on which the protocol did not turn up in time,
// for whatever reason, is kNotOffered (the caller then knows there is a Wayland session, and
// tries the next way). Neither ever waits for a compositor that does not answer.
TEST_P(WithoutWlroots, ReportsWhatItFoundWithoutHanging) {
  const ServerRow& row = GetParam();
  TempDir runtime;
  ASSERT_FALSE(runtime.Path().empty());
  // libwayland's default name: a function that fell back on it would find the fake.
  const std::string socketPath = runtime.Path() + "/wayland-0";
  FakeServer server(row.server, socketPath);
  ASSERT_TRUE(server.Ready()) << "the fake server did not start";

  std::string display = row.display != nullptr ? row.display : "";
  if (display == "/wayland-0") display = socketPath;
  moxel::harness::ScopedEnv waylandDisplay("WAYLAND_DISPLAY", row.display != nullptr ? display.c_str() : nullptr);
  moxel::harness::ScopedEnv runtimeDir("XDG_RUNTIME_DIR", row.runtimeDir ? runtime.Path().c_str() : nullptr);
  moxel::harness::ScopedEnv waylandSocket("WAYLAND_SOCKET", nullptr);

  const std::optional<WaylandOutputPower> result = SwitchOffUnlessItHangs();
  ASSERT_TRUE(result.has_value()) << "still waiting after ten seconds";
  EXPECT_EQ(Name(*result), Name(row.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Servers, WithoutWlroots,
    ::testing::Values(
        // Unset or empty must not mean libwayland's default: a server answers there.
        ServerRow{"Unset", Server::kWithoutPowerManager, nullptr, true, WaylandOutputPower::kNoCompositor},
        ServerRow{"Empty", Server::kWithoutPowerManager, "", true, WaylandOutputPower::kNoCompositor},
        ServerRow{"NameWithoutRuntimeDir", Server::kWithoutPowerManager, "wayland-0", false,
                  WaylandOutputPower::kNoCompositor},
        ServerRow{"NothingListens", Server::kNothingListens, "/wayland-0", true, WaylandOutputPower::kNoCompositor},
        ServerRow{"FullBacklog", Server::kFullBacklog, "/wayland-0", true, WaylandOutputPower::kNoCompositor},
        ServerRow{"Silent", Server::kSilent, "wayland-0", true, WaylandOutputPower::kNotOffered},
        ServerRow{"HangsUp", Server::kHangsUp, "/wayland-0", true, WaylandOutputPower::kNotOffered},
        ServerRow{"WithoutPowerManager", Server::kWithoutPowerManager, "wayland-0", true,
                  WaylandOutputPower::kNotOffered}),
    [](const auto& info) { return info.param.name; });

// Another client's hold on every output's power, as a desktop shell that handles idling keeps
// one: wlroots gives each output's power to one client at a time.
class PowerHolder {
 public:
  explicit PowerHolder(const std::string& socketPath) {
    display_ = wl_display_connect(socketPath.c_str());
    if (display_ == nullptr) return;
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kRegistryListener, this);
    wl_display_roundtrip(display_);
    if (manager_ == nullptr) return;
    for (wl_output* output : outputs_) {
      powers_.push_back(zwlr_output_power_manager_v1_get_output_power(manager_, output));
      zwlr_output_power_v1_add_listener(powers_.back(), &kPowerListener, this);
    }
    wl_display_roundtrip(display_);
  }
  ~PowerHolder() {
    if (display_ == nullptr) return;
    for (zwlr_output_power_v1* power : powers_) zwlr_output_power_v1_destroy(power);
    if (manager_ != nullptr) zwlr_output_power_manager_v1_destroy(manager_);
    for (wl_output* output : outputs_) wl_output_destroy(output);
    wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
  }
  PowerHolder(const PowerHolder&) = delete;
  PowerHolder& operator=(const PowerHolder&) = delete;

  // It holds the power of every output, and the compositor refused none.
  bool HoldsAll() const { return !powers_.empty() && !refused_; }

  void SwitchOff() {
    for (zwlr_output_power_v1* power : powers_) zwlr_output_power_v1_set_mode(power, ZWLR_OUTPUT_POWER_V1_MODE_OFF);
    wl_display_roundtrip(display_);
  }

 private:
  static void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* self = static_cast<PowerHolder*>(data);
    if (std::strcmp(interface, wl_output_interface.name) == 0) {
      self->outputs_.push_back(static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1)));
    } else if (std::strcmp(interface, zwlr_output_power_manager_v1_interface.name) == 0) {
      self->manager_ = static_cast<zwlr_output_power_manager_v1*>(
          wl_registry_bind(registry, name, &zwlr_output_power_manager_v1_interface, 1));
    }
  }
  static void OnGlobalRemoved(void*, wl_registry*, uint32_t) {}
  static void OnMode(void*, zwlr_output_power_v1*, uint32_t) {}
  static void OnFailed(void* data, zwlr_output_power_v1*) { static_cast<PowerHolder*>(data)->refused_ = true; }
  static constexpr wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemoved};
  static constexpr zwlr_output_power_v1_listener kPowerListener{OnMode, OnFailed};

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  zwlr_output_power_manager_v1* manager_ = nullptr;
  std::vector<wl_output*> outputs_;
  std::vector<zwlr_output_power_v1*> powers_;
  bool refused_ = false;
};

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// What sway did with a power request is read from sway itself: the output's power as it
// reports it. Where its headless outputs cannot go off (sway 1.7 on wlroots 0.15, Debian 12:
// see HeadlessSway::SwitchesOutputsOff), all it can show is that it took the request.
class OnSway : public ::testing::Test {
 protected:
  void StartSway(int outputs) {
    if (::access("/usr/bin/sway", X_OK) != 0) GTEST_SKIP() << "sway is not installed (scripts/setup.sh installs it)";
    sway_ = std::make_unique<moxel::harness::HeadlessSway>(outputs);
    ASSERT_EQ(sway_->Problem(), "");
  }

  std::unique_ptr<moxel::harness::HeadlessSway> sway_;
  TempDir emptyRuntime_;
};

// Every output is asked, not only the first; the name is found in XDG_RUNTIME_DIR as the
// session sets it.
TEST_F(OnSway, AsksForEveryOutputToBeSwitchedOff) {
  StartSway(2);
  if (IsSkipped() || HasFatalFailure()) return;
  moxel::harness::ScopedEnv waylandDisplay("WAYLAND_DISPLAY", sway_->SocketName().c_str());
  moxel::harness::ScopedEnv runtimeDir("XDG_RUNTIME_DIR", sway_->RuntimeDir().c_str());

  const std::optional<WaylandOutputPower> result = SwitchOffUnlessItHangs();
  ASSERT_TRUE(result.has_value()) << "still waiting after ten seconds";
  EXPECT_EQ(Name(*result), Name(WaylandOutputPower::kSwitchedOff));
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
  for (const char* output : {"HEADLESS-1", "HEADLESS-2"}) {
    EXPECT_TRUE(sway_->WaitForOutputOff(output, deadline)) << output << " is not off; sway reports:\n"
                                                           << sway_->Message({"-t", "get_outputs"}) << "\nsway's log:\n"
                                                           << sway_->Log();
  }
}

// An output whose power another client holds is refused with failed: that is no success.
TEST_F(OnSway, AnOutputAnotherClientHoldsIsNotSwitchedOff) {
  StartSway(1);
  if (IsSkipped() || HasFatalFailure()) return;
  PowerHolder holder(sway_->SocketPath());
  ASSERT_TRUE(holder.HoldsAll());
  moxel::harness::ScopedEnv waylandDisplay("WAYLAND_DISPLAY", sway_->SocketPath().c_str());
  moxel::harness::ScopedEnv runtimeDir("XDG_RUNTIME_DIR", emptyRuntime_.Path().c_str());

  const std::optional<WaylandOutputPower> result = SwitchOffUnlessItHangs();
  ASSERT_TRUE(result.has_value()) << "still waiting after ten seconds";
  EXPECT_EQ(Name(*result), Name(WaylandOutputPower::kNotOffered));
  // The function's last round trip came back, so sway has handled all it sent: the output
  // is still on. The holder's own request then switches it off, so it was no output sway
  // could not switch off that stayed on.
  if (sway_->SwitchesOutputsOff()) {
    EXPECT_EQ(sway_->OutputPowered("HEADLESS-1"), std::optional<bool>(true)) << sway_->Message({"-t", "get_outputs"});
  }
  holder.SwitchOff();
  ASSERT_TRUE(sway_->WaitForOutputOff("HEADLESS-1", Clock::now() + std::chrono::seconds(10)))
      << sway_->Message({"-t", "get_outputs"}) << "\n"
      << sway_->Log();
  // Where the output cannot go off, sway's log of the requests it took tells: the holder's
  // request comes after everything the function sent, so once sway has logged it, any of the
  // function's would be in the log too. There must be the holder's alone.
  if (!sway_->SwitchesOutputsOff()) {
    EXPECT_EQ(Occurrences(sway_->Log(), "Turning off output HEADLESS-1"), 1U) << sway_->Log();
  }
}

}  // namespace
