# moxel_host_tool(<name> SOURCES <files...> [LIBRARIES <targets...>]
#                 [INCLUDE_DIRECTORIES <dirs...>])
#
# Declares a build-time generator, a program that runs on the build machine while the
# project is built. A normal build compiles it here. A cross build (MinGW) cannot run what it
# compiles, so it imports the same target name from a host build instead:
#   cmake -S . -B build/host -G Ninja && cmake --build build/host --target <tools>
#   cmake --preset windows-... -DMOXEL_HOST_TOOLS_DIR=<abs path>/build/host/host-tools
# Custom commands name the tool by its target either way and need no change.

set(MOXEL_HOST_TOOLS_DIR "" CACHE PATH
    "Directory of build-machine generators (a host build's host-tools/) for cross builds")

function(moxel_host_tool name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES;INCLUDE_DIRECTORIES")
  if(CMAKE_CROSSCOMPILING)
    if(NOT MOXEL_HOST_TOOLS_DIR)
      message(FATAL_ERROR "Cross-compiling needs the build-machine tool '${name}': set "
                          "MOXEL_HOST_TOOLS_DIR to the host-tools directory of a host build.")
    endif()
    add_executable(${name} IMPORTED GLOBAL)
    set_target_properties(${name} PROPERTIES
      IMPORTED_LOCATION "${MOXEL_HOST_TOOLS_DIR}/${name}${CMAKE_HOST_EXECUTABLE_SUFFIX}")
  else()
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
    target_include_directories(${name} PRIVATE ${arg_INCLUDE_DIRECTORIES})
    # One directory for all of them, so a cross build has a single place to import from.
    set_target_properties(${name} PROPERTIES
      RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/host-tools")
  endif()
endfunction()
