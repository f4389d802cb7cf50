# The Linux build as the package ships it (the build type gives the optimisation and the
# debug information, which the package splits off into its -dbgsym companion).
#
# Debian's hardening, as dpkg-buildflags gives it on the build machine:
# _FORTIFY_SOURCE, the strong stack protector, format-string checks, and relro with
# immediate binding (-z now); PIE is the compiler's default there. Every target gets them, so
# the tests run the code the package ships. The optimisation and debug-information flags are
# left to the build type. Source paths stay as they are (no -ffile-prefix-map or
# -fdebug-prefix-map, which name the checkout's folder): the flags are then the same in every
# checkout, so the shared compiler cache serves them all, and debuggers find the sources.
#
# Not for sanitizer or fuzzing builds (they bring their own instrumentation and need no
# fortified libc calls), nor for unoptimised ones, where _FORTIFY_SOURCE does nothing but warn.

function(moxel_debian_build_flags)
  find_program(MOXEL_DPKG_BUILDFLAGS dpkg-buildflags)
  if(NOT MOXEL_DPKG_BUILDFLAGS)
    message(STATUS "dpkg-buildflags not found: the Linux build is not hardened")
    return()
  endif()
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-fixfilepath,-fixdebugpath"
              ${MOXEL_DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^(-g[0-9]*|-O[0-9s]?)$")
    if(kind STREQUAL "LDFLAGS")
      add_link_options(${flags})
    else()
      add_compile_options(${flags})
    endif()
  endforeach()
endfunction()

if(NOT WIN32 AND NOT MOXEL_SANITIZE AND NOT MOXEL_FUZZ AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  moxel_debian_build_flags()
  # Each function and object in a section of its own, so the linker can drop those that
  # nothing calls: most of a static library's object files are pulled in for a function or
  # two. The added version section is put in after linking and so is never dropped.
  add_compile_options(-ffunction-sections -fdata-sections)
  add_link_options(-Wl,--gc-sections)
endif()
