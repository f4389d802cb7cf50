# Run by CPack: before packing, on the staged Moxel.exe (stripped by then); after packing, on
# the installer. packaging/sign-windows.sh signs when MOXEL_SIGN_CERT is set in the
# environment and does nothing otherwise.
set(sign ${CMAKE_CURRENT_LIST_DIR}/../sign-windows.sh)
if(DEFINED CPACK_PACKAGE_FILES)
  # After packing: the installer (a zip has no signature of its own).
  set(files "")
  foreach(file IN LISTS CPACK_PACKAGE_FILES)
    if(file MATCHES "\\.exe$")
      list(APPEND files ${file})
    endif()
  endforeach()
else()
  file(GLOB_RECURSE files "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.exe")
endif()
if(files)
  execute_process(COMMAND ${sign} ${files} COMMAND_ERROR_IS_FATAL ANY)
endif()
