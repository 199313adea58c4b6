# Read by cpack before it packs: every time stamp in the package is the newest changelog entry's, unless the
# builder chose one, so that two builds of one commit give the same file.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND DEFINED CPACK_DUSKMERE_SOURCE_DATE_EPOCH)
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_DUSKMERE_SOURCE_DATE_EPOCH})
endif()
