# moxel_embed(<target> <symbol> <file> [DEPENDS <targets...>])
#
# Puts the bytes of <file> (relative paths are taken from the calling directory) into
# <target> at build time. The embed tool writes <symbol>.cpp, which <target> compiles, and
# <symbol>.h, found by <target> as  #include "<symbol>.h"  and declaring
#
#   namespace moxel::resources {
#   extern const unsigned char <symbol>[];
#   extern const std::size_t <symbol>_size;
#   }
#
# Code in other targets that links <target> writes those two declarations itself. When
# <file> is made by a custom command of another directory (the artwork of moxel_art, say),
# name that command's target after DEPENDS so the file exists before the tool reads it.

function(moxel_embed target symbol file)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "DEPENDS")
  if(NOT symbol MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "moxel_embed: '${symbol}' is not a C++ identifier")
  endif()
  cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE
             OUTPUT_VARIABLE input)
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/moxel_embedded/${target}")
  set(source "${dir}/${symbol}.cpp")
  set(header "${dir}/${symbol}.h")
  add_custom_command(
    OUTPUT "${source}" "${header}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${dir}"
    COMMAND embed "${input}" "${source}" "${symbol}" "${header}"
    DEPENDS "${input}" embed
    COMMENT "Embedding ${file} as moxel::resources::${symbol}"
    VERBATIM)
  # Listing the header as a source orders its generation before anything that includes it.
  target_sources(${target} PRIVATE "${source}" "${header}")
  target_include_directories(${target} PRIVATE "${dir}")
  if(arg_DEPENDS)
    add_dependencies(${target} ${arg_DEPENDS})
  endif()
endfunction()
