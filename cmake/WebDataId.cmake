# Run as a script (cmake -P) after emscripten's file packager: the loader it writes names the data file by a
# random UUID, which only its cache in the browser reads (unused here) and which would make every build's
# loader, and so its zip, differ. It becomes a UUID made from the data file's own bytes.
# Usage: cmake -DDATA=duskmere.data -DLOADER=duskmere-data.js -P WebDataId.cmake
file(SHA256 "${DATA}" data_hash)
# The URL namespace's UUID, the usual namespace for a name-based UUID.
string(UUID data_id NAMESPACE 6ba7b811-9dad-11d1-80b4-00c04fd430c8 NAME "${data_hash}" TYPE SHA1)
file(READ "${LOADER}" loader)
string(REGEX REPLACE "\"package_uuid\": \"[0-9a-f-]+\"" "\"package_uuid\": \"${data_id}\"" steady "${loader}")
if(steady STREQUAL loader)
  message(FATAL_ERROR "${LOADER} names its data file by no package_uuid")
endif()
file(WRITE "${LOADER}" "${steady}")
