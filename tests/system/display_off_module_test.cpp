// Finding and loading the display-off module: the program looks beside its own file, never
// where the environment points, and takes only a module with both entry points.
#include <gtest/gtest.h>

#include <string>

#include "harness/scoped_env.h"
#include "system/linux/display_off_module.h"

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
  // nothing is done.
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  ScopedEnv x11("DISPLAY", nullptr);
  EXPECT_EQ(module->switchOutputsOffThroughWlroots(), sys::standin::WaylandOutputPower::kNoCompositor);
  module->switchDisplayOffThroughX11();
}

TEST(DisplayOffModule, AMissingFileOrAForeignLibraryIsNoModule) {
  EXPECT_EQ(LoadDisplayOffModule("/nonexistent/lib/moxel/moxel-display-off.so"), nullptr);
  EXPECT_EQ(LoadDisplayOffModule(MOXEL_TEST_FOREIGN_MODULE), nullptr) << MOXEL_TEST_FOREIGN_MODULE;
}

}  // namespace
}  // namespace moxel::test
