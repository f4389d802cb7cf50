# Cross-compiling the 32-bit Windows program with Debian's MinGW-w64 (built, not run here).
set(CMAKE_SYSTEM_PROCESSOR x86)
set(MOXEL_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
