// The power stand-ins' tests run against private buses only; see power_services.h.
#include <gtest/gtest.h>

#include "tests/support/system/power_services.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  moxel::test::InstallPowerServices();
  return RUN_ALL_TESTS();
}
