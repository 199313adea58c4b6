# The browser build (make web): the game's own code over the web platform, compiled by emscripten into
# duskmere.js and duskmere.wasm; the pictures and music packed into duskmere.data, which the browser
# decodes while the game starts; our own page; and duskmere-web-<version>.zip of the five, for any static host.

file(STRINGS "${PROJECT_SOURCE_DIR}/data/changelog" newest_entry LIMIT_COUNT 1)
string(REGEX REPLACE "^duskmere \\(([^)]+)\\).*" "\\1" DUSKMERE_VERSION "${newest_entry}")

# The same game code as the desktop's; only src/platform/web stands in for the desktop's libraries.
add_executable(duskmere
  ${DUSKMERE_GAME_SOURCES}
  src/platform/web/MusicPlayer.cpp
  src/platform/web/PictureDecoder.cpp
  src/platform/web/Platform.cpp
  src/platform/web/Toolkit.cpp
  src/shell/main.cpp
)
target_include_directories(duskmere PRIVATE src src/platform/web/include)
set(web_pre_js "${PROJECT_SOURCE_DIR}/src/platform/web/pre.js")
# The order the game loads its pictures in, which the page decodes them in, read from the game's one table
# of picture files as the end-to-end scripts read it.
set(picture_files "${PROJECT_SOURCE_DIR}/src/presentation/PictureFiles.h")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${picture_files}")
file(READ "${picture_files}" picture_table)
string(REGEX MATCHALL "PICTURE\\([A-Za-z0-9_]+, \"[^\"]+\"" picture_rows "${picture_table}")
set(picture_order "")
foreach(row IN LISTS picture_rows)
  string(REGEX REPLACE "^PICTURE\\([A-Za-z0-9_]+, " "" picture "${row}")
  string(APPEND picture_order "${picture}, ")
endforeach()
if(NOT picture_order)
  message(FATAL_ERROR "no PICTURE rows in ${picture_files}")
endif()
string(REGEX REPLACE ", $" "" picture_order "${picture_order}")
set(web_order_js "${PROJECT_BINARY_DIR}/picture-order.js")
file(CONFIGURE OUTPUT "${web_order_js}"
     CONTENT "// Made by cmake/Web.cmake from src/presentation/PictureFiles.h: the pictures in the order the game loads them.\nModule['pictureOrder'] = [@picture_order@];\n"
     @ONLY)
target_compile_options(duskmere PRIVATE -O2)
# WebGL 1 through emscripten's fixed-function emulation, its GLUT, no threads, a fixed 32 MB heap.
target_link_options(duskmere PRIVATE -O2 -sLEGACY_GL_EMULATION=1 -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
  -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -sINITIAL_MEMORY=33554432 -lGL -lGLU -lglut "SHELL:--pre-js ${web_order_js}" "SHELL:--pre-js ${web_pre_js}")
set_target_properties(duskmere PROPERTIES SUFFIX ".js" LINK_DEPENDS "${web_pre_js};${web_order_js}")

file(GLOB web_pictures CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/images/*.png")
file(GLOB web_music CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/audio/*")
# The pictures go into the data file as lossless WebP (pack_pictures.sh): a third fewer bytes to download.
find_program(CWEBP cwebp REQUIRED)
set(web_pack_pictures "${PROJECT_SOURCE_DIR}/src/platform/web/pack_pictures.sh")
add_custom_command(OUTPUT packed-images.stamp
  COMMAND "${CMAKE_COMMAND}" -E rm -rf packed-images
  COMMAND "${web_pack_pictures}" "${PROJECT_SOURCE_DIR}/images" packed-images
  COMMAND "${CMAKE_COMMAND}" -E touch packed-images.stamp
  DEPENDS ${web_pictures} "${web_pack_pictures}"
  WORKING_DIRECTORY "${PROJECT_BINARY_DIR}"
  COMMENT "Converting the pictures to lossless WebP")
# Named relative to the page: the loader fetches the data file by the name given here.
add_custom_command(OUTPUT duskmere.data duskmere-data.js
  COMMAND "${EMSCRIPTEN_ROOT_PATH}/tools/file_packager" duskmere.data
          --preload "${PROJECT_BINARY_DIR}/packed-images@/images" "${PROJECT_SOURCE_DIR}/audio@/audio"
          --use-preload-plugins --js-output=duskmere-data.js
  DEPENDS "${PROJECT_BINARY_DIR}/packed-images.stamp" ${web_music}
  WORKING_DIRECTORY "${PROJECT_BINARY_DIR}"
  COMMENT "Packing the pictures and the music into duskmere.data")
configure_file(src/platform/web/index.html index.html COPYONLY)

set(web_zip "duskmere-web-${DUSKMERE_VERSION}.zip")
set(web_files index.html duskmere.js duskmere.wasm duskmere.data duskmere-data.js)
add_custom_command(OUTPUT ${web_zip}
  COMMAND "${CMAKE_COMMAND}" -E rm -f ${web_zip}
  COMMAND "${CMAKE_COMMAND}" -E tar cf ${web_zip} --format=zip ${web_files}
  DEPENDS duskmere "${PROJECT_BINARY_DIR}/duskmere.data" "${PROJECT_BINARY_DIR}/duskmere-data.js"
          "${PROJECT_BINARY_DIR}/index.html"
  WORKING_DIRECTORY "${PROJECT_BINARY_DIR}"
  COMMENT "Zipping the page for a static host: ${web_zip}")
add_custom_target(web ALL DEPENDS ${web_zip})

# make bench-web's reference: a bare page opening the same canvas; built only for the benchmark.
add_executable(bare_page EXCLUDE_FROM_ALL bench/web/BarePage.cpp src/platform/web/Toolkit.cpp)
target_include_directories(bare_page PRIVATE src/platform/web/include)
target_compile_options(bare_page PRIVATE -O2)
target_link_options(bare_page PRIVATE -O2 -sLEGACY_GL_EMULATION=1 -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
  -sENVIRONMENT=web -sINITIAL_MEMORY=33554432 -lGL -lglut)
set_target_properties(bare_page PROPERTIES SUFFIX ".js")
