# The game's version, DUSKMERE_VERSION: the changelog's newest entry names it, so the package, the zips and
# the changelog never disagree. The entry's date, DUSKMERE_SOURCE_DATE_EPOCH (where dpkg-dev is installed),
# is every time stamp in what is shipped, so that two builds of one commit give the same bytes.
file(STRINGS "${PROJECT_SOURCE_DIR}/data/changelog" newest_entry LIMIT_COUNT 1)
string(REGEX REPLACE "^duskmere \\(([^)]+)\\).*" "\\1" DUSKMERE_VERSION "${newest_entry}")
if(DUSKMERE_VERSION STREQUAL newest_entry)
  message(FATAL_ERROR "data/changelog does not begin with an entry \"duskmere (VERSION) ...\"")
endif()

find_program(DPKG_PARSECHANGELOG dpkg-parsechangelog)
if(DPKG_PARSECHANGELOG)
  execute_process(COMMAND ${DPKG_PARSECHANGELOG} -l ${PROJECT_SOURCE_DIR}/data/changelog -S Timestamp
                  OUTPUT_VARIABLE DUSKMERE_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
