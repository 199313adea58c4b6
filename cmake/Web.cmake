# The browser build (make web): the game's own code over the web platform, compiled by emscripten into
# duskmere.js and duskmere.wasm; the pictures and music packed into duskmere.data, which the browser
# decodes while the game starts; our own page; and duskmere-web-<version>.zip of the five, for any static host.

# How every page here is linked, the game's and the benchmark's bare one: WebGL 1 through emscripten's
# fixed-function emulation, its GLUT, no threads, a fixed 32 MB heap. The optimisation level is the build
# type's, on the link line as on every compile line.
set(web_link_options -sLEGACY_GL_EMULATION=1 -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1 -sENVIRONMENT=web
    -sINITIAL_MEMORY=33554432 -lGL -lglut)

# The same game code as the desktop's; only src/platform/web stands in for the desktop's libraries.
add_executable(duskmere ${DUSKMERE_GAME_SOURCES} ${DUSKMERE_MAIN_SOURCE} ${DUSKMERE_WEB_SOURCES})
target_include_directories(duskmere PRIVATE src src/platform/web/include)
# The page's own scripts, one a concern, each a --pre-js of the game's script, so that the page stays five
# files: run in this order as the script loads, before the game's main.
set(web_pre_js "")
foreach(script files glut title_line pictures sound touch_words input)
  list(APPEND web_pre_js "${PROJECT_SOURCE_DIR}/src/platform/web/${script}.js")
endforeach()
# The order the game loads its pictures in, which the page decodes them in, from the one reader of the
# game's table of pictures. emscripten runs on Debian's Python 3, so the page's build has it too.
set(picture_table "${PROJECT_SOURCE_DIR}/tools/picture_table.py")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${PROJECT_SOURCE_DIR}/src/presentation/PictureFiles.h" "${picture_table}")
execute_process(COMMAND /usr/bin/python3 "${picture_table}" OUTPUT_VARIABLE picture_rows COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[^\n]+" picture_rows "${picture_rows}")
set(picture_order "")
foreach(row IN LISTS picture_rows)
  # "list path role covers": the path as the game names it.
  string(REGEX REPLACE "^[^ ]+ ([^ ]+) .*" "\"\\1\"" picture "${row}")
  list(APPEND picture_order "${picture}")
endforeach()
list(JOIN picture_order ", " picture_order)
set(web_order_js "${PROJECT_BINARY_DIR}/picture-order.js")
file(CONFIGURE OUTPUT "${web_order_js}"
     CONTENT "// Made by cmake/Web.cmake from the game's table of pictures: the pictures in the order the game loads them.\nModule['pictureOrder'] = [@picture_order@];\n"
     @ONLY)
target_link_options(duskmere PRIVATE ${web_link_options} -sFORCE_FILESYSTEM=1 -lGLU "SHELL:--pre-js ${web_order_js}")
foreach(script IN LISTS web_pre_js)
  target_link_options(duskmere PRIVATE "SHELL:--pre-js ${script}")
endforeach()
set_target_properties(duskmere PROPERTIES SUFFIX ".js" LINK_DEPENDS "${web_order_js};${web_pre_js}")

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
  COMMAND "${CMAKE_COMMAND}" -DDATA=duskmere.data -DLOADER=duskmere-data.js
          -P "${PROJECT_SOURCE_DIR}/cmake/WebDataId.cmake"
  DEPENDS "${PROJECT_BINARY_DIR}/packed-images.stamp" ${web_music} "${PROJECT_SOURCE_DIR}/cmake/WebDataId.cmake"
  WORKING_DIRECTORY "${PROJECT_BINARY_DIR}"
  COMMENT "Packing the pictures and the music into duskmere.data")
configure_file(src/platform/web/index.html index.html COPYONLY)

include(cmake/Zip.cmake)
set(web_zip "duskmere-web-${DUSKMERE_VERSION}.zip")
set(web_entries "")
foreach(name index.html duskmere.js duskmere.wasm duskmere.data duskmere-data.js)
  list(APPEND web_entries "${name}=${PROJECT_BINARY_DIR}/${name}")
endforeach()
duskmere_zip(${web_zip} ENTRIES ${web_entries}
  DEPENDS duskmere "${PROJECT_BINARY_DIR}/duskmere.data" "${PROJECT_BINARY_DIR}/duskmere-data.js"
          "${PROJECT_BINARY_DIR}/index.html"
  COMMENT "Zipping the page for a static host: ${web_zip}")
add_custom_target(web ALL DEPENDS ${web_zip})

# make bench-web's reference: a bare page opening the same canvas; built only for the benchmark.
# Toolkit.cpp ends each frame with the pictures' own step (Pictures.cpp), which finds none to tell or fill there.
add_executable(bare_page EXCLUDE_FROM_ALL bench/web/BarePage.cpp src/platform/web/Toolkit.cpp
                                         src/platform/web/Pictures.cpp)
target_include_directories(bare_page PRIVATE src src/platform/web/include)
target_link_options(bare_page PRIVATE ${web_link_options})
set_target_properties(bare_page PROPERTIES SUFFIX ".js")
