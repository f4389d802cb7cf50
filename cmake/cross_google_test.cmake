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
# Only what the tests link is built.
add_subdirectory(${MOXEL_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
