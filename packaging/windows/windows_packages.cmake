# The Windows packages of one architecture, made by CPack from build/windows-<arch>:
#   cpack -G NSIS --config build/windows-x64/CPackConfig.cmake
#     moxel-<version>-windows-x64-setup.exe: installs into Program Files\Moxel, with a
#     Start-menu shortcut "Moxel" and an entry under Add/Remove Programs; its uninstaller
#     removes all of it. /S installs or uninstalls silently.
#   cpack -G ZIP --config build/windows-x64/CPackConfig.cmake
#     moxel-<version>-windows-x64.zip: the portable copy, Moxel.exe with the licence, the
#     changelog and a short readme.
# Both hold the release build of Moxel.exe, stripped, the licence and the changelog;
# packaging/sign-windows.sh signs the program, the installer and its uninstaller when a
# certificate is given. Each package has its own readme (README-installed.txt,
# README-portable.txt), shipped as README.txt.

# Everything in the top folder, where the Start-menu shortcut points (CPACK_NSIS_MENU_LINKS).
# Stripping (CPack strips) writes the time of the strip into the PE header unless
# SOURCE_DATE_EPOCH gives one: for the strip alone it is the linker's 0 unless the caller set
# one, so that two packs of one commit hold the same program.
install(CODE [[
  if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} 0)
    set(moxel_strip_epoch ON)
  endif()]])
install(TARGETS Moxel RUNTIME DESTINATION .)
install(CODE [[
  if(moxel_strip_epoch)
    unset(ENV{SOURCE_DATE_EPOCH})
  endif()]])
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
# The one changelog of the project, as a text file Notepad opens.
set(moxel_changelog ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
if(EXISTS ${moxel_changelog})
  install(FILES ${moxel_changelog} DESTINATION . RENAME CHANGELOG.txt)
else()
  message(WARNING "No CHANGELOG.md: the Windows packages ship without CHANGELOG.txt, which their readmes name")
endif()

# The readme differs per package: CPack adds the one of its generator (cpack_file_names.cmake)
# from a folder of its own, as README.txt.
foreach(kind installed portable)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/README-${kind}.txt
                 ${CMAKE_CURRENT_BINARY_DIR}/readme-${kind}/README.txt COPYONLY)
endforeach()
set(CPACK_MOXEL_README_NSIS ${CMAKE_CURRENT_BINARY_DIR}/readme-installed)
set(CPACK_MOXEL_README_ZIP ${CMAKE_CURRENT_BINARY_DIR}/readme-portable)

# The version block's texts (resources/version/version.txt): the publisher, and the texts of
# the installer's own version block.
file(STRINGS ${PROJECT_SOURCE_DIR}/resources/version/version.txt version_lines REGEX "^[A-Za-z]+ *=")
foreach(line IN LISTS version_lines)
  if(line MATCHES "^([A-Za-z]+) *= *(.*[^ \t\r])")
    set(moxel_version_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
  endif()
endforeach()
set(moxel_company "${moxel_version_CompanyName}")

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
# The installer's name carries the version ("Moxel 2.0.2 Setup" in its title); the entry
# under Add/Remove Programs is Moxel, with the version beside it.
set(CPACK_NSIS_PACKAGE_NAME "Moxel ${PROJECT_VERSION}")
set(CPACK_NSIS_DISPLAY_NAME Moxel)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_URL_INFO_ABOUT https://github.com/moxel/moxel)
set(CPACK_NSIS_HELP_LINK https://github.com/moxel/moxel/issues)
# CPack's uninstaller removes the installer's key under Software\<publisher> but would
# leave the publisher's key itself, empty: both go here, the second only if nothing else
# is in it.
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "DeleteRegKey SHCTX \"Software\\${moxel_company}\\Moxel\"
  DeleteRegKey /ifempty SHCTX \"Software\\${moxel_company}\"")
# The uninstall key as Windows documents it, beyond what CPack writes: the size in KB, the
# folder, a silent uninstall command, and NoModify and NoRepair as DWORDs (CPack writes them
# as strings). CPack also puts an Uninstall shortcut into the Start-menu folder; uninstalling
# is Add/Remove Programs' task, so it goes again.
set(uninstall_key "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Moxel")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "\${GetSize} \"$INSTDIR\" \"/S=0K\" $0 $1 $2
  WriteRegDWORD SHCTX \"${uninstall_key}\" \"EstimatedSize\" $0
  WriteRegDWORD SHCTX \"${uninstall_key}\" \"NoModify\" 1
  WriteRegDWORD SHCTX \"${uninstall_key}\" \"NoRepair\" 1
  WriteRegStr SHCTX \"${uninstall_key}\" \"InstallLocation\" \"$INSTDIR\"
  WriteRegStr SHCTX \"${uninstall_key}\" \"QuietUninstallString\" \"$\\\"$INSTDIR\\Uninstall.exe$\\\" /S\"
  Delete \"$SMPROGRAMS\\$STARTMENU_FOLDER\\Uninstall.lnk\"")

# The installer's version block, from the program's texts; the uninstaller, written while the
# installer is compiled, is signed then (!uninstfinalize: the sign script does nothing
# without a certificate).
set(nsis_defines "")
if(MOXEL_WINDOWS_ARCH STREQUAL x64)
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  # A 64-bit installer for the 64-bit program: its registry keys land in the 64-bit view,
  # and it runs where only 64-bit programs run.
  list(APPEND nsis_defines "Unicode true" "Target amd64-unicode")
endif()
list(APPEND nsis_defines
  "!include FileFunc.nsh"
  "VIProductVersion ${MOXEL_PRODUCT_VERSION}"
  "VIFileVersion ${MOXEL_FILE_VERSION}")
foreach(key ProductName CompanyName FileVersion ProductVersion LegalCopyright)
  list(APPEND nsis_defines "VIAddVersionKey /LANG=1033 ${key} \"${moxel_version_${key}}\"")
endforeach()
list(APPEND nsis_defines
  "VIAddVersionKey /LANG=1033 FileDescription \"Moxel ${PROJECT_VERSION} Setup\""
  # The line under the pages names the product, not the installer's maker (CPack's own
  # setting always trims the text, which makensis refuses off Windows).
  "BrandingText \"Moxel ${PROJECT_VERSION}\""
  # The Start-menu folder keeps the product's name alone (by default it is the installer's,
  # which carries the version), so an update finds its shortcut where it was.
  "!define MUI_STARTMENUPAGE_DEFAULTFOLDER \"Moxel\""
  # A signing that fails stops the installer's compilation (= 0).
  "!uninstfinalize '\"${PROJECT_SOURCE_DIR}/packaging/sign-windows.sh\" \"%1\"' = 0")
list(JOIN nsis_defines "\n" CPACK_NSIS_DEFINES)

# The Start-menu shortcut "Moxel", to the program in the top folder (the executables of
# CPACK_PACKAGE_EXECUTABLES would be looked for in bin).
set(CPACK_NSIS_MENU_LINKS Moxel.exe Moxel)
set(CPACK_NSIS_INSTALLED_ICON_NAME Moxel.exe)
set(CPACK_NSIS_MUI_ICON ${MOXEL_ICON_ICO})
set(CPACK_NSIS_MUI_UNIICON ${MOXEL_ICON_ICO})
# The pages' pictures, drawn from the program icon by the build (mkinstallerart).
set(installer_header ${CMAKE_CURRENT_BINARY_DIR}/installer-header.bmp)
set(installer_welcome ${CMAKE_CURRENT_BINARY_DIR}/installer-welcome.bmp)
add_custom_command(
  OUTPUT ${installer_header} ${installer_welcome}
  COMMAND mkinstallerart ${MOXEL_ICON_SOURCE} ${installer_header} ${installer_welcome}
  DEPENDS mkinstallerart ${MOXEL_ICON_SOURCE}
  COMMENT "Drawing the installer's pictures from the program icon"
  VERBATIM)
add_custom_target(moxel_installer_art ALL DEPENDS ${installer_header} ${installer_welcome})
add_dependencies(moxel_installer_art moxel_art)
set(CPACK_NSIS_MUI_HEADERIMAGE ${installer_header})
set(CPACK_NSIS_MUI_WELCOMEFINISHPAGE_BITMAP ${installer_welcome})
set(CPACK_NSIS_MUI_UNWELCOMEFINISHPAGE_BITMAP ${installer_welcome})
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# Signed when a certificate is given (see packaging/sign-windows.sh).
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/sign_packages.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/sign_packages.cmake)
# Each generator names its own file: the installer ends in -setup.exe.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_file_names.cmake)
include(CPack)
