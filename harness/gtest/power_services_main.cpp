// main() of every test program that can make a power request: the power services (private
// buses, logind's stand-in) are in place before any test runs; see power_services.h.
#include <gtest/gtest.h>

#include "harness/gtest/power_services.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  moxel::test::InstallPowerServices();
  return RUN_ALL_TESTS();
}
