# Moxel.exe, the Windows program: a GUI program (-mwindows through WIN32) in one file, linked
# statically (see the toolchain files), with its resources compiled by windres from a script
# that names files of the build tree.
set(moxel_windows_dir ${CMAKE_CURRENT_LIST_DIR})
set(moxel_windows_out ${CMAKE_CURRENT_BINARY_DIR}/windows)

# The manifest's processor architecture must match the program: a 64-bit program whose
# manifest says X86 does not start on Windows.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(MOXEL_MANIFEST_ARCHITECTURE amd64)
else()
  set(MOXEL_MANIFEST_ARCHITECTURE X86)
endif()
set(MOXEL_MANIFEST ${moxel_windows_out}/Moxel.exe.manifest)
configure_file(${moxel_windows_dir}/Moxel.exe.manifest.in ${MOXEL_MANIFEST} @ONLY)
configure_file(${moxel_windows_dir}/Moxel.rc.in ${moxel_windows_out}/Moxel.rc @ONLY)

if(NOT CMAKE_RC_COMPILER)
  find_program(CMAKE_RC_COMPILER NAMES windres REQUIRED)
endif()
set(moxel_resource_object ${moxel_windows_out}/Moxel.res.obj)
add_custom_command(
  OUTPUT ${moxel_resource_object}
  COMMAND ${CMAKE_RC_COMPILER} -O coff -i ${moxel_windows_out}/Moxel.rc -o ${moxel_resource_object}
  DEPENDS ${moxel_windows_out}/Moxel.rc ${MOXEL_MANIFEST} ${MOXEL_LAYOUT_TFORM1} ${MOXEL_LAYOUT_TFORM2}
          ${MOXEL_ICON_ICO} ${MOXEL_VERSION_RC}
  COMMENT "Compiling the resources of Moxel.exe"
  VERBATIM)
add_custom_target(moxel_windows_resources DEPENDS ${moxel_resource_object})
add_dependencies(moxel_windows_resources moxel_layouts moxel_art moxel_version_block)

add_executable(Moxel WIN32 ${moxel_windows_dir}/../main_windows.cpp ${moxel_resource_object})
add_dependencies(Moxel moxel_windows_resources)
target_link_libraries(Moxel PRIVATE moxel_startup moxel_toolkit_win32)
