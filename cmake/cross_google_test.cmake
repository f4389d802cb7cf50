# GoogleTest for a cross build. The build machine's libgtest is for the build machine, so
# the tests of the Windows program compile GoogleTest from Debian's sources (the googletest
# package) with the target's compiler. Provides GTest::gtest, GTest::gtest_main, GTest::gmock
# and GTest::gmock_main, as find_package(GTest) does for a native build.

set(MOXEL_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH
    "GoogleTest sources to compile for the target of a cross build")
if(NOT EXISTS ${MOXEL_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${MOXEL_GOOGLETEST_SOURCE_DIR}: "
                      "install Debian's googletest package or set MOXEL_GOOGLETEST_SOURCE_DIR.")
endif()

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# GoogleTest is built without the release build's link-time optimisation: its sources carry
# visibility attributes that MinGW's link-time compiler warns about, and the tests gain
# nothing from it. Its files ask for an older CMake, which would warn about the setting
# instead of honouring it.
set(CMAKE_POLICY_DEFAULT_CMP0069 NEW)
set(moxel_ipo_release ${CMAKE_INTERPROCEDURAL_OPTIMIZATION_RELEASE})
set(CMAKE_INTERPROCEDURAL_OPTIMIZATION_RELEASE OFF)
# Only what the tests link is built.
add_subdirectory(${MOXEL_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
set(CMAKE_INTERPROCEDURAL_OPTIMIZATION_RELEASE ${moxel_ipo_release})
