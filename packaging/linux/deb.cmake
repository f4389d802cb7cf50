# The Linux program as Debian packages it: the program and its display-off module, the menu
# entry and AppStream metainfo under the application's id, the icon theme's sizes, the man
# page, and the licence and changelog under /usr/share/doc/moxel; then the .deb, and a
# -dbgsym companion that holds the debug information split off the shipped files. Both are
# the same bytes whenever one commit is packed again.
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/changelog.cmake)

set(linux_dir ${CMAKE_CURRENT_SOURCE_DIR}/linux)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/moxel)
set(maintainer "Moxel authors <moxel@users.noreply.github.com>")

# The Debian changelog and the metainfo's release notes, from CHANGELOG.md.
moxel_read_changelog(${PROJECT_SOURCE_DIR}/CHANGELOG.md moxel "${maintainer}" changes)
if(NOT changes_VERSION STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md's newest release is ${changes_VERSION}, but this is version "
                      "${PROJECT_VERSION}: add its section at the top")
endif()
set(debian_changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog)
# Written where it differs only, so that an unchanged history is not compressed again.
file(WRITE ${debian_changelog}.new "${changes_DEBIAN}")
file(COPY_FILE ${debian_changelog}.new ${debian_changelog} ONLY_IF_DIFFERENT)
set(MOXEL_APPSTREAM_RELEASES "${changes_APPSTREAM}")
# The developer as the release's AppStream reads it: AppStream 1.0 takes a <developer> with an
# id and a <name> and calls <developer_name> deprecated; 0.16 (Debian 12) knows only
# <developer_name> and calls <developer> an unknown tag. The package is for the release it is
# built on, so its appstreamcli decides; without one, the current form.
set(developer_name "The Moxel authors")
set(MOXEL_APPSTREAM_DEVELOPER "  <developer id=\"io.github.moxel\">\n    <name>${developer_name}</name>\n  </developer>")
find_program(MOXEL_APPSTREAMCLI appstreamcli)
if(MOXEL_APPSTREAMCLI)
  execute_process(COMMAND ${MOXEL_APPSTREAMCLI} --version OUTPUT_VARIABLE appstream_version ERROR_QUIET)
  if(appstream_version MATCHES "version: ([0-9]+\\.[0-9]+)" AND CMAKE_MATCH_1 VERSION_LESS 1.0)
    set(MOXEL_APPSTREAM_DEVELOPER "  <developer_name>${developer_name}</developer_name>")
  endif()
endif()
set(metainfo ${CMAKE_CURRENT_BINARY_DIR}/${MOXEL_APP_ID}.metainfo.xml)
configure_file(${linux_dir}/${MOXEL_APP_ID}.metainfo.xml.in ${metainfo} @ONLY)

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
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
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
  COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${debian_changelog} ${compressed}/changelog.gz
  DEPENDS ${linux_dir}/moxel.1 ${debian_changelog}
  COMMENT "Compressing the man page and the changelog"
  VERBATIM)
add_custom_target(moxel_compressed_docs ALL DEPENDS ${compressed}/moxel.1.gz ${compressed}/changelog.gz)
install(FILES ${compressed}/moxel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${compressed}/changelog.gz ${linux_dir}/copyright DESTINATION ${doc_dir})
install(FILES ${linux_dir}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME moxel)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME moxel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${maintainer}")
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
# Reproducible packages: every time stamp in them is the newest release's date (or the
# SOURCE_DATE_EPOCH its builder gives), set in cpack's environment, where CPack's DEB
# generator and dpkg-deb read it.
set(CPACK_MOXEL_SOURCE_DATE_EPOCH ${changes_EPOCH})
set(CPACK_PROJECT_CONFIG_FILE ${linux_dir}/reproducible.cmake)
# The -dbgsym package as CPack makes it lists build-tree paths in its md5sums, lacks the
# copyright and changelog, and marks the debug files executable: it is made again, right.
set(CPACK_POST_BUILD_SCRIPTS ${linux_dir}/dbgsym_package.cmake)
include(CPack)

# The package is tested where it is the one shipped: a sanitizer build's package carries the
# sanitizers' instrumentation instead of Debian's hardening.
if(MOXEL_BUILD_TESTS AND NOT MOXEL_SANITIZE)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/packaging ${CMAKE_BINARY_DIR}/tests/packaging)
endif()
