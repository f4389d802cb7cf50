// main() of the test programs that need no bus and no display: they are isolated from the
// desktop first (isolate_from_desktop.h), so a test that reached the platform's own calls by
// mistake would find nothing to ask.
#include <gtest/gtest.h>

#include "tests/support/isolation/isolate_from_desktop.h"

int main(int argc, char** argv) {
  moxel::test::IsolateFromDesktop();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
