// The test programs that need no bus run cut off the desktop of whoever runs them: the
// platform's own calls, were a test to reach them by mistake, find no bus and no display.
// Only harmless calls are made here: a bus that answered would be asked nothing but its id.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "system/linux/display_wlroots.h"
#include "system/table.h"
#include "tests/support/isolation/isolate_from_desktop.h"

namespace {

TEST(IsolatedFromTheDesktop, NoBusAndNoDisplayOfTheCallersIsNamed) {
  for (const char* bus : {"DBUS_SYSTEM_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS"}) {
    const char* address = std::getenv(bus);
    ASSERT_NE(address, nullptr) << bus;
    EXPECT_EQ(std::string(address), moxel::test::kNowhereBus) << bus;
  }
  for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"}) {
    EXPECT_EQ(std::getenv(display), nullptr) << display;
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  ASSERT_NE(runtime, nullptr);
  EXPECT_NE(std::string(runtime).find("moxel-isolated-"), std::string::npos) << runtime;
}

TEST(IsolatedFromTheDesktop, ThePlatformsOwnCallsFindNothingToAsk) {
  const sys::Table& os = sys::PlatformTable();
  sys::HANDLE token = nullptr;
  EXPECT_FALSE(os.OpenProcessToken(os.GetCurrentProcess(), sys::kTokenAdjustPrivileges | sys::kTokenQuery, &token))
      << "a bus answered";
  EXPECT_EQ(sys::standin::SwitchOutputsOffThroughWlroots(), sys::standin::WaylandOutputPower::kNoCompositor);
}

}  // namespace
