# Run by cpack after it has packed (CPACK_POST_BUILD_SCRIPTS): makes the -dbgsym .ddeb again
# as Debian wants it. CPack's lists absolute build-tree paths in its md5sums, carries no
# copyright or changelog and marks the .debug files executable; lintian finds all of it.
# The files stay; their modes, the documents' link, the md5sums and the time stamps are put right,
# and dpkg-deb packs them (under root, at SOURCE_DATE_EPOCH, so the bytes are reproducible).
find_program(dpkg_deb dpkg-deb REQUIRED)
find_program(touch touch REQUIRED)
find_program(find find REQUIRED)

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.ddeb$")
    continue()
  endif()
  set(tree "${package}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND "${dpkg_deb}" --raw-extract "${package}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND "${dpkg_deb}" --field "${package}" Package OUTPUT_VARIABLE name
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

  # Debug information is data that debuggers read, never run.
  file(GLOB_RECURSE debug_files "${tree}/usr/lib/debug/*")
  if(debug_files)
    file(CHMOD ${debug_files} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()

  # Its copyright and changelog are those of the package it belongs to, on which it depends
  # in the same version: its documents' folder is a link to that one, as debhelper makes it
  # (files of their own would be other than debug files in a debug package).
  string(REGEX REPLACE "-dbgsym$" "" owner "${name}")
  file(MAKE_DIRECTORY "${tree}/usr/share/doc")
  file(CREATE_LINK "${owner}" "${tree}/usr/share/doc/${name}" SYMBOLIC)
  file(GLOB_RECURSE directories LIST_DIRECTORIES true "${tree}/usr/*")
  foreach(directory IN LISTS directories)
    if(IS_DIRECTORY "${directory}")
      file(CHMOD "${directory}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
           WORLD_READ WORLD_EXECUTE)
    endif()
  endforeach()

  # The md5sums of every file, by its path in the package, in a fixed order.
  file(GLOB_RECURSE files RELATIVE "${tree}" "${tree}/usr/*")
  list(SORT files)
  set(md5sums "")
  foreach(file IN LISTS files)
    if(IS_SYMLINK "${tree}/${file}")
      continue()
    endif()
    file(MD5 "${tree}/${file}" sum)
    string(APPEND md5sums "${sum}  ${file}\n")
  endforeach()
  file(WRITE "${tree}/DEBIAN/md5sums" "${md5sums}")
  file(CHMOD "${tree}/DEBIAN/md5sums" "${tree}/DEBIAN/control" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ
       WORLD_READ)

  # The time stamps of the release, whatever the files' own.
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND "${find}" "${tree}" -exec "${touch}" --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH}
                            {} + COMMAND_ERROR_IS_FATAL ANY)
  endif()
  file(REMOVE "${package}")
  execute_process(COMMAND "${dpkg_deb}" --root-owner-group --build "${tree}" "${package}"
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
endforeach()
