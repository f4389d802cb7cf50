# Moxel.exe, the Windows program: a GUI program (-mwindows through WIN32) in one file, linked
# statically (see the toolchain files), with its resources compiled from a script that names
# files of the build tree.
set(moxel_windows_dir ${CMAKE_CURRENT_LIST_DIR})
set(moxel_windows_out ${CMAKE_CURRENT_BINARY_DIR}/windows)

# The resource script is compiled as a source, by the resource compiler the top-level
# CMakeLists.txt enables; MOXEL_MANIFEST_ARCHITECTURE comes from there too.
set(MOXEL_MANIFEST ${moxel_windows_out}/Moxel.exe.manifest)
configure_file(${moxel_windows_dir}/Moxel.exe.manifest.in ${MOXEL_MANIFEST} @ONLY)
set(moxel_resource_script ${moxel_windows_out}/Moxel.rc)
configure_file(${moxel_windows_dir}/Moxel.rc.in ${moxel_resource_script} @ONLY)
# windres reports no dependencies of its own: the script is compiled again whenever a file it
# takes in changes. The layouts, the icon and the version fragment are made by the build.
set_source_files_properties(${moxel_resource_script} PROPERTIES
  OBJECT_DEPENDS "${MOXEL_MANIFEST};${MOXEL_LAYOUT_TFORM1};${MOXEL_LAYOUT_TFORM2};${MOXEL_ICON_ICO};${MOXEL_VERSION_RC}")

add_executable(Moxel WIN32
  ${moxel_windows_dir}/../main_windows.cpp
  ${moxel_resource_script})
add_dependencies(Moxel moxel_layouts moxel_art moxel_version_block)
target_link_libraries(Moxel PRIVATE moxel_startup moxel_toolkit_win32)
# No link time in the PE header (TimeDateStamp 0): two builds of one commit give the same
# bytes, so a released Moxel.exe can be rebuilt and compared.
target_link_options(Moxel PRIVATE -Wl,--no-insert-timestamp)
