# The Linux program as Debian packages it: the program and its display-off module, the menu
# entry and AppStream metainfo under the application's id, the icon theme's sizes, the man
# page, and the licence and changelog under /usr/share/doc/moxel; then the .deb, and a
# -dbgsym companion that holds the debug information split off the shipped files.
include(GNUInstallDirs)

set(linux_dir ${CMAKE_CURRENT_SOURCE_DIR}/linux)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/moxel)

install(TARGETS moxel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The display-off module, where the program looks for it: <bin>/../lib/moxel.
install(TARGETS moxel_display_off LIBRARY DESTINATION lib/moxel)
# The compiler's and linker's identification notes are of no use in a shipped file.
install(CODE "
  foreach(file bin/moxel lib/moxel/$<TARGET_FILE_NAME:moxel_display_off>)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${file}\" COMMAND_ERROR_IS_FATAL ANY)
  endforeach()")

install(FILES ${linux_dir}/${MOXEL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${linux_dir}/${MOXEL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The icon theme's sizes and the scalable picture, all drawn from the one pixel-art source
# in resources/art.
foreach(size ${MOXEL_ICON_THEME_SIZES})
  install(FILES ${MOXEL_ICON_PNG_${size}}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME moxel.png)
endforeach()
install(FILES ${MOXEL_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME moxel.svg)

# The man page and the changelog, compressed as Debian keeps them: gzip's highest level, and
# no name or time stamp in the header, so the same input gives the same package.
set(compressed ${CMAKE_CURRENT_BINARY_DIR}/compressed)
add_custom_command(
  OUTPUT ${compressed}/moxel.1.gz ${compressed}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${compressed}
  COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${linux_dir}/moxel.1 ${compressed}/moxel.1.gz
  COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${linux_dir}/changelog ${compressed}/changelog.gz
  DEPENDS ${linux_dir}/moxel.1 ${linux_dir}/changelog
  COMMENT "Compressing the man page and the changelog"
  VERBATIM)
add_custom_target(moxel_compressed_docs ALL DEPENDS ${compressed}/moxel.1.gz ${compressed}/changelog.gz)
install(FILES ${compressed}/moxel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${compressed}/changelog.gz ${linux_dir}/copyright DESTINATION ${doc_dir})
install(FILES ${linux_dir}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME moxel)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME moxel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Moxel authors <moxel@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Small desktop shutdown timer")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/moxel/moxel)
# The extended description, which CPack puts under the summary: lines within 80 columns (an
# empty one separates paragraphs), joined into one string, since separate arguments to set()
# would be joined with semicolons.
string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Counts hours, minutes and seconds down, then logs off, powers off, reboots,"
  "suspends or hibernates the computer, or switches the display off. A ten-second"
  "confirmation dialog can still cancel it. The command line can preset the time"
  "and the method and start the countdown."
  ""
  "Moxel is free software under the MIT licence.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Depends: worked out by dpkg-shlibdeps from the libraries the program links, and Qt's
# Wayland platform plugin, which is loaded rather than linked: without it the program would
# run on Xwayland in a Wayland session.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-wayland)
# The debug information goes into moxel-dbgsym (a .ddeb beside the .deb, found by build id),
# and CPack strips the shipped files itself. The version block's section survives, since it
# is neither debug information nor a symbol table.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_STRIP_FILES OFF)
# The display-off module is a shared object, but a private one, outside the linker's search
# path: it needs no ldconfig run. CPack would add one to maintainer scripts of its own making
# for anything under /usr/lib; naming postinst and postrm here, without such files, makes it
# write neither, and the package has no maintainer scripts at all.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${linux_dir}/no-postinst/postinst ${linux_dir}/no-postrm/postrm)
include(CPack)

# The package is tested where it is the one shipped: a sanitizer build's package carries the
# sanitizers' instrumentation instead of Debian's hardening.
if(MOXEL_BUILD_TESTS AND NOT MOXEL_SANITIZE)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/packaging ${CMAKE_BINARY_DIR}/tests/packaging)
endif()
