# The game's version, DUSKMERE_VERSION: the changelog's newest entry names it, so the package, the page's zip
# and the changelog never disagree.
file(STRINGS "${PROJECT_SOURCE_DIR}/data/changelog" newest_entry LIMIT_COUNT 1)
string(REGEX REPLACE "^duskmere \\(([^)]+)\\).*" "\\1" DUSKMERE_VERSION "${newest_entry}")
if(DUSKMERE_VERSION STREQUAL newest_entry)
  message(FATAL_ERROR "data/changelog does not begin with an entry \"duskmere (VERSION) ...\"")
endif()
