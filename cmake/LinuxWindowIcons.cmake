# Linux's window icons: the menu entry's icons built into the program as its window's own (WindowIcons.cpp in
# the build folder). Windows carries its icon as a resource instead (cmake/Windows.cmake).
set(window_icon_sizes 48 64 128)
set(icon_arrays "")
set(icon_entries "")
foreach(size ${window_icon_sizes})
  set(png ${PROJECT_SOURCE_DIR}/data/icons/duskmere-${size}.png)
  # A new icon from the art generator reconfigures the build.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${png})
  file(READ ${png} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND icon_arrays "const unsigned char icon${size}[] = {${bytes}};\n")
  string(APPEND icon_entries "{icon${size}, sizeof icon${size}}, ")
endforeach()
list(LENGTH window_icon_sizes icon_count)
string(JOIN "," icon_size_list ${window_icon_sizes})
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/WindowIcons.cpp.new "\
// The window's icons, data/icons/duskmere-{${icon_size_list}}.png byte for byte (cmake/LinuxWindowIcons.cmake).
#include \"platform/linux/WindowIcons.h\"

namespace {
${icon_arrays}} // namespace

const EmbeddedPng windowIcons[] = {${icon_entries}};
const std::size_t windowIconCount = ${icon_count};
")
# Written only when it changes, so that a reconfigure rebuilds nothing.
configure_file(${CMAKE_CURRENT_BINARY_DIR}/WindowIcons.cpp.new ${CMAKE_CURRENT_BINARY_DIR}/WindowIcons.cpp
               COPYONLY)
