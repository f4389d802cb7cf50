# The Windows packages of one architecture, made by CPack from build/windows-<arch>:
#   cpack -G NSIS --config build/windows-x64/CPackConfig.cmake
#     moxel-<version>-windows-x64-setup.exe: installs into Program Files\Moxel, with a
#     Start-menu shortcut "Moxel" and an entry under Add/Remove Programs; its uninstaller
#     removes all of it. /S installs or uninstalls silently.
#   cpack -G ZIP --config build/windows-x64/CPackConfig.cmake
#     moxel-<version>-windows-x64.zip: the portable copy, Moxel.exe with the licence and a
#     short readme.
# Both hold the release build of Moxel.exe, stripped; packaging/sign-windows.sh signs the
# program and the installer when a certificate is given.

install(TARGETS Moxel RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/README.txt DESTINATION .)

# The publisher and the product's name as the version block gives them.
file(STRINGS ${PROJECT_SOURCE_DIR}/resources/version/version.txt moxel_company REGEX "^CompanyName *=")
string(REGEX REPLACE "^CompanyName *= *" "" moxel_company "${moxel_company}")

set(CPACK_GENERATOR "NSIS;ZIP")
set(CPACK_PACKAGE_NAME moxel)
set(CPACK_PACKAGE_VENDOR "${moxel_company}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Moxel shutdown timer")
set(CPACK_PACKAGE_FILE_NAME moxel-${PROJECT_VERSION}-windows-${MOXEL_WINDOWS_ARCH})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
# Values go to CPack as they are written here (the NSIS lines below hold quotes).
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# The program as shipped carries no debug information.
set(CPACK_STRIP_FILES ON)

# The installer: Program Files\Moxel (the 64-bit one for x64), the Start-menu folder and
# the uninstall key both named Moxel.
set(CPACK_PACKAGE_INSTALL_DIRECTORY Moxel)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Moxel)
set(CPACK_NSIS_PACKAGE_NAME Moxel)
set(CPACK_NSIS_DISPLAY_NAME Moxel)
# CPack's uninstaller removes the installer's key under Software\<publisher> but would
# leave the publisher's key itself, empty: both go here, the second only if nothing else
# is in it.
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "DeleteRegKey SHCTX \"Software\\${moxel_company}\\Moxel\"
  DeleteRegKey /ifempty SHCTX \"Software\\${moxel_company}\"")
if(MOXEL_WINDOWS_ARCH STREQUAL x64)
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  # A 64-bit installer for the 64-bit program: its registry keys land in the 64-bit view,
  # and it runs where only 64-bit programs run.
  set(CPACK_NSIS_DEFINES "Unicode true\nTarget amd64-unicode")
endif()
set(CPACK_PACKAGE_EXECUTABLES Moxel Moxel)
set(CPACK_NSIS_INSTALLED_ICON_NAME Moxel.exe)
set(CPACK_NSIS_MUI_ICON ${MOXEL_ICON_ICO})
set(CPACK_NSIS_MUI_UNIICON ${MOXEL_ICON_ICO})
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# Signed when a certificate is given (see packaging/sign-windows.sh).
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/sign_packages.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/sign_packages.cmake)
# Each generator names its own file: the installer ends in -setup.exe.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_file_names.cmake)
include(CPack)
