// The two monitors the screen tests run with (two_screens_main.cpp configures them).
#pragma once

#include <QRect>

namespace moxel::test {

inline constexpr const char* kPrimaryScreen = "primary";
inline constexpr QRect kPrimaryArea{0, 0, 800, 600};
inline constexpr const char* kSecondScreen = "second";
inline constexpr QRect kSecondArea{800, 120, 1280, 1024};

}  // namespace moxel::test
