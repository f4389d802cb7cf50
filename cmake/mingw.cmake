# Shared part of the MinGW-w64 toolchain files: the including file sets MOXEL_MINGW_TRIPLET
# and CMAKE_SYSTEM_PROCESSOR first.
#
# Debian's posix thread model is used (the -posix compilers), so std::thread and friends
# work; everything is linked statically, so each .exe needs only the system's own DLLs and
# runs under Wine without a search path for libstdc++ or winpthread.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${MOXEL_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MOXEL_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MOXEL_MINGW_TRIPLET}-windres)
set(CMAKE_OBJDUMP ${MOXEL_MINGW_TRIPLET}-objdump CACHE FILEPATH "objdump for the target's files")

set(CMAKE_FIND_ROOT_PATH /usr/${MOXEL_MINGW_TRIPLET})
# Programs run on the build machine; libraries, headers and packages come from the target's root.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Release programs: optimised for speed (-O2; -O3's unrolling only makes the file larger for
# a program that waits for messages), each function and datum in a section of its own so that
# the linker drops what nothing calls (--gc-sections), and link-time optimisation across the
# program's own code (ar and ranlib that keep its intermediate code: gcc-ar, gcc-ranlib).
# They carry no symbol tables or debug information: that is more than half the size of the
# file, and nothing (the tests' relay traces included) reads them.
# (Cache entries: CMake would append its own -O3 to *_INIT values.)
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG -ffunction-sections -fdata-sections" CACHE STRING "Release C flags")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG -ffunction-sections -fdata-sections" CACHE STRING "Release C++ flags")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s -Wl,--gc-sections")
set(CMAKE_SHARED_LINKER_FLAGS_RELEASE_INIT "-s -Wl,--gc-sections")
set(CMAKE_INTERPROCEDURAL_OPTIMIZATION_RELEASE ON)
set(CMAKE_AR ${MOXEL_MINGW_TRIPLET}-gcc-ar-posix)
set(CMAKE_RANLIB ${MOXEL_MINGW_TRIPLET}-gcc-ranlib-posix)
