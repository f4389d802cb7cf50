# Read by CPack for each generator it runs: the installer's file ends in -setup.exe, the
# zip keeps the plain name; each package gets its own readme, README.txt in its top folder
# (windows_packages.cmake names the folders that hold them).
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
endif()
if(DEFINED CPACK_MOXEL_README_${CPACK_GENERATOR})
  set(CPACK_INSTALLED_DIRECTORIES "${CPACK_MOXEL_README_${CPACK_GENERATOR}};.")
endif()
