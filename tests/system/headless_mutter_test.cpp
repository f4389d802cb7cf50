// The headless GNOME compositor the Wayland tests run the program on: it comes up on private
// buses only, Wayland clients reach it, its monitor goes off and on through DisplayConfig's
// PowerSaveMode, and its monitor can be captured.
#include "harness/headless_mutter.h"

#include <gtest/gtest.h>
#include <wayland-client.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ios>
#include <memory>
#include <string>
#include <utility>

#include "harness/bus_client.h"
#include "harness/dbus_daemon.h"
#include "harness/temp_dir.h"

namespace {

using moxel::harness::HeadlessMutter;

constexpr const char* kDisplayConfig = "org.gnome.Mutter.DisplayConfig";
constexpr const char* kDisplayConfigPath = "/org/gnome/Mutter/DisplayConfig";
constexpr const char* kPowerSaveMode = "PowerSaveMode";
constexpr std::int32_t kMonitorOn = 0;
constexpr std::int32_t kMonitorOff = 3;

// A fresh compositor for every test, so each starts from mutter's own state, on buses of its
// own: nothing it does can reach the machine's buses.
class HeadlessMutterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(HeadlessMutter::Installed()) << "mutter is not installed";
    directory_ = std::make_unique<moxel::harness::TempDir>();
    sessionBus_ = std::make_unique<moxel::harness::PrivateBus>(directory_->Path(), "session");
    systemBus_ = std::make_unique<moxel::harness::PrivateBus>(directory_->Path(), "system");
    ASSERT_FALSE(sessionBus_->Address().empty()) << "the private session bus did not start";
    ASSERT_FALSE(systemBus_->Address().empty()) << "the private system bus did not start";
    mutter_ = std::make_unique<HeadlessMutter>(sessionBus_->Address(), systemBus_->Address());
    ASSERT_TRUE(mutter_->Ready()) << mutter_->Failure();
    session_ = std::make_unique<moxel::harness::BusClient>(sessionBus_->Address());
  }

  void TearDown() override {
    session_.reset();
    mutter_.reset();
    systemBus_.reset();
    sessionBus_.reset();
    directory_.reset();
  }

  std::int32_t PowerSaveMode() {
    return session_->GetInt32Property(kDisplayConfig, kDisplayConfigPath, kDisplayConfig, kPowerSaveMode);
  }
  void SetPowerSaveMode(std::int32_t mode) {
    session_->SetInt32Property(kDisplayConfig, kDisplayConfigPath, kDisplayConfig, kPowerSaveMode, mode);
  }

  std::unique_ptr<moxel::harness::TempDir> directory_;
  std::unique_ptr<moxel::harness::PrivateBus> sessionBus_;
  std::unique_ptr<moxel::harness::PrivateBus> systemBus_;
  std::unique_ptr<HeadlessMutter> mutter_;
  std::unique_ptr<moxel::harness::BusClient> session_;
};

TEST(HeadlessMutterStart, RefusesWithoutPrivateBuses) {
  const HeadlessMutter mutter("", "");
  EXPECT_FALSE(mutter.Ready());
  EXPECT_TRUE(mutter.RuntimeDirectory().empty()) << "nothing should have been started";
}

TEST_F(HeadlessMutterTest, TakesWaylandClients) {
  const std::string socket = mutter_->RuntimeDirectory() + "/" + mutter_->WaylandDisplay();
  wl_display* display = wl_display_connect(socket.c_str());
  ASSERT_NE(display, nullptr) << "no Wayland connection to " << socket;
  EXPECT_GE(wl_display_roundtrip(display), 0);
  wl_display_disconnect(display);
}

// Off and back on, each read back as set: the monitor starts on, and a monitor switched off
// can be woken again.
TEST_F(HeadlessMutterTest, PowerSaveModeSwitchesTheMonitorOffAndOn) {
  EXPECT_EQ(PowerSaveMode(), kMonitorOn);
  SetPowerSaveMode(kMonitorOff);
  EXPECT_EQ(PowerSaveMode(), kMonitorOff);
  SetPowerSaveMode(kMonitorOn);
  EXPECT_EQ(PowerSaveMode(), kMonitorOn);
}

// The width and height in a PNG's header, or nothing when the file is no PNG.
std::pair<std::uint32_t, std::uint32_t> PngSize(const std::string& path) {
  unsigned char header[24] = {};
  std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(header), sizeof header);
  if (std::string(reinterpret_cast<char*>(header), 8) != "\x89PNG\r\n\x1a\n") return {0, 0};
  const auto number = [&](int at) {
    return std::uint32_t{header[at]} << 24 | std::uint32_t{header[at + 1]} << 16 | std::uint32_t{header[at + 2]} << 8 |
           std::uint32_t{header[at + 3]};
  };
  return {number(16), number(20)};
}

TEST_F(HeadlessMutterTest, ScreenshotIsTheWholeMonitor) {
  ASSERT_TRUE(HeadlessMutter::ScreenshotInstalled())
      << "install pipewire, wireplumber, gstreamer1.0-tools, gstreamer1.0-pipewire, gstreamer1.0-plugins-base and "
         "gstreamer1.0-plugins-good";
  const std::string png = directory_->Path() + "/monitor.png";
  ASSERT_TRUE(mutter_->Screenshot(png)) << mutter_->Failure();
  EXPECT_EQ(PngSize(png),
            std::make_pair(std::uint32_t{HeadlessMutter::kWidth}, std::uint32_t{HeadlessMutter::kHeight}));
  // A second capture starts its own screen cast on the PipeWire already running.
  ASSERT_TRUE(mutter_->Screenshot(png)) << mutter_->Failure();
  EXPECT_EQ(PngSize(png).first, std::uint32_t{HeadlessMutter::kWidth});
}

}  // namespace
