# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE): the time stamp of every file in
# the packages, so that packing one commit again gives the same bytes. A builder's own
# SOURCE_DATE_EPOCH wins; otherwise the newest release's date in CHANGELOG.md.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND DEFINED CPACK_MOXEL_SOURCE_DATE_EPOCH)
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_MOXEL_SOURCE_DATE_EPOCH}")
endif()
