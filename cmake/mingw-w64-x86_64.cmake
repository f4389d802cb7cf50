# Cross-compiling the 64-bit Windows program with Debian's MinGW-w64 (tested under Wine).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MOXEL_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
