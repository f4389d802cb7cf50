// Finding and loading the display-off module: the program looks beside its own file, never
// where the environment points, and takes only a module with both entry points.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <string>

#include "harness/audited_xvfb.h"
#include "harness/open_sockets.h"
#include "harness/scoped_env.h"
#include "harness/wait_until.h"
#include "system/linux/display_off_module.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>

namespace moxel::test {
namespace {

using harness::ScopedEnv;
using sys::standin::DisplayOffModulePath;
using sys::standin::LoadDisplayOffModule;

TEST(DisplayOffModule, LiesInLibMoxelBesideTheProgramsFolder) {
  struct Case {
    const char* program;
    const char* module;
  };
  for (const Case& c : {Case{"/usr/bin/moxel", "/usr/lib/moxel/moxel-display-off.so"},
                        Case{"/opt/moxel/bin/moxel", "/opt/moxel/lib/moxel/moxel-display-off.so"},
                        Case{"/home/a b/build/app/moxel", "/home/a b/build/lib/moxel/moxel-display-off.so"}}) {
    EXPECT_EQ(DisplayOffModulePath(c.program), c.module) << c.program;
  }
}

TEST(DisplayOffModule, TheBuiltModuleHasBothEntryPointsAndLoadsOnce) {
  const sys::standin::DisplayOffModule* module = LoadDisplayOffModule(MOXEL_TEST_DISPLAY_OFF_MODULE);
  ASSERT_NE(module, nullptr);
  ASSERT_NE(module->switchOutputsOffThroughWlroots, nullptr);
  ASSERT_NE(module->switchDisplayOffThroughX11, nullptr);
  EXPECT_EQ(LoadDisplayOffModule(MOXEL_TEST_DISPLAY_OFF_MODULE), module);
  // Through the module, with no compositor and no X display named, nothing is found and
  // nothing is left open.
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  ScopedEnv x11("DISPLAY", nullptr);
  const int sockets = harness::OpenSockets();
  EXPECT_EQ(module->switchOutputsOffThroughWlroots(), sys::standin::WaylandOutputPower::kNoCompositor);
  module->switchDisplayOffThroughX11();
  EXPECT_EQ(harness::OpenSockets(), sockets);
}

int OwnHandler(Display* /*display*/, XErrorEvent* /*event*/) { return 0; }

// The module's X11 entry point asks the X display the process names, closes its connection,
// and gives Xlib's error handler, which it replaces while it works, back to the program.
TEST(DisplayOffModule, TheX11EntryPointAsksTheDisplayAndLeavesNothingBehind) {
  if (::access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
  const sys::standin::DisplayOffModule* module = LoadDisplayOffModule(MOXEL_TEST_DISPLAY_OFF_MODULE);
  ASSERT_NE(module, nullptr);
  harness::AuditedXvfb server;
  ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start";
  ScopedEnv x11("DISPLAY", server.Name().c_str());
  const int sockets = harness::OpenSockets();
  const XErrorHandler before = XSetErrorHandler(OwnHandler);
  module->switchDisplayOffThroughX11();
  EXPECT_EQ(XSetErrorHandler(before), &OwnHandler);
  const harness::AuditedXvfb::Clients clients = server.ClosedClientsOf(::getpid(), harness::kGiveUpAfter);
  EXPECT_EQ(clients.connected, 1) << "the display was not asked";
  EXPECT_EQ(clients.disconnected, 1) << "the connection was left open";
  EXPECT_EQ(harness::OpenSockets(), sockets);
}

TEST(DisplayOffModule, AMissingFileOrAForeignLibraryIsNoModule) {
  EXPECT_EQ(LoadDisplayOffModule("/nonexistent/lib/moxel/moxel-display-off.so"), nullptr);
  EXPECT_EQ(LoadDisplayOffModule(MOXEL_TEST_FOREIGN_MODULE), nullptr) << MOXEL_TEST_FOREIGN_MODULE;
}

}  // namespace
}  // namespace moxel::test
