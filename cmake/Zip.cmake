# The zips a player downloads, the Windows build's and the browser's, made by tools/make_zip.py so that two
# builds of one commit give the same bytes: the entries in the order given, each dated the newest changelog
# entry, unless the builder chose a date (SOURCE_DATE_EPOCH) when configuring.
if(NOT DEFINED DUSKMERE_SOURCE_DATE_EPOCH)
  message(FATAL_ERROR "dpkg-parsechangelog (dpkg-dev) is needed to date the zip's files")
endif()
set(duskmere_zip_epoch ${DUSKMERE_SOURCE_DATE_EPOCH})
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(duskmere_zip_epoch $ENV{SOURCE_DATE_EPOCH})
endif()

# duskmere_zip(ZIP ENTRIES NAME=PATH... DEPENDS FILE-OR-TARGET... COMMENT TEXT): the rule that makes ZIP in the
# build folder, of each PATH under its NAME.
function(duskmere_zip zip)
  cmake_parse_arguments(PARSE_ARGV 1 zip "" "COMMENT" "ENTRIES;DEPENDS")
  set(maker "${PROJECT_SOURCE_DIR}/tools/make_zip.py")
  add_custom_command(OUTPUT ${zip}
    COMMAND /usr/bin/python3 "${maker}" ${zip} ${duskmere_zip_epoch} ${zip_ENTRIES}
    DEPENDS "${maker}" ${zip_DEPENDS}
    WORKING_DIRECTORY "${PROJECT_BINARY_DIR}"
    COMMENT "${zip_COMMENT}")
endfunction()
