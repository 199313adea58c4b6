# The browser build (make web): the game's own code over the web platform, compiled by emscripten into
# duskmere.js and duskmere.wasm; the pictures packed into two data files, duskmere.data (what the first frame
# shows) and duskmere-later.data (the rest, which come while the game runs); the music as duskmere-music.mp3;
# our own page; its service worker, sw.js, which keeps those six; the manifest and icons a browser installs
# the page by; and duskmere-web-<version>.zip of them all, for any static host.

# How every page here is linked, the game's and the benchmark's bare one: WebGL 1 through emscripten's
# fixed-function emulation, its GLUT, no threads, a fixed 32 MB heap. The optimisation level is the build
# type's, on the link line as on every compile line.
set(web_link_options -sLEGACY_GL_EMULATION=1 -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1 -sENVIRONMENT=web
    -sINITIAL_MEMORY=33554432 -lGL -lglut)

# The same game code as the desktop's; only src/platform/web stands in for the desktop's libraries.
add_executable(duskmere ${DUSKMERE_GAME_SOURCES} ${DUSKMERE_MAIN_SOURCE} ${DUSKMERE_WEB_SOURCES})
target_include_directories(duskmere PRIVATE src src/platform/web/include)
# The page's own scripts, one a concern, each a --pre-js of the game's script, so that the page stays six
# files: run in this order as the script loads, before the game's main.
set(web_pre_js "")
foreach(script files glut title_line pictures sound touch_words input offline)
  list(APPEND web_pre_js "${PROJECT_SOURCE_DIR}/src/platform/web/${script}.js")
endforeach()
target_link_options(duskmere PRIVATE ${web_link_options} -lGLU)
foreach(script IN LISTS web_pre_js)
  target_link_options(duskmere PRIVATE "SHELL:--pre-js ${script}")
endforeach()
set_target_properties(duskmere PROPERTIES SUFFIX ".js" LINK_DEPENDS "${web_pre_js}")

file(GLOB web_pictures CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/images/*.png")
# The pictures as WebP (pack_pictures.sh): a fifth of the PNGs' bytes, the scenes lossy and the sprites exact.
find_program(CWEBP cwebp REQUIRED)
set(web_pack_pictures "${PROJECT_SOURCE_DIR}/src/platform/web/pack_pictures.sh")
add_custom_command(OUTPUT packed-images.stamp
  COMMAND "${CMAKE_COMMAND}" -E rm -rf packed-images
  COMMAND "${web_pack_pictures}" "${PROJECT_SOURCE_DIR}/images" packed-images
  COMMAND "${CMAKE_COMMAND}" -E touch packed-images.stamp
  DEPENDS ${web_pictures} "${web_pack_pictures}"
  WORKING_DIRECTORY "${PROJECT_BINARY_DIR}"
  COMMENT "Converting the pictures to WebP")
# Split in the order the game loads them, from the one reader of its table of pictures; emscripten runs on
# Debian's Python 3, so the page's build has it too.
set(web_pack_data "${PROJECT_SOURCE_DIR}/src/platform/web/pack_data.py")
add_custom_command(OUTPUT duskmere.data duskmere-later.data
  COMMAND /usr/bin/python3 "${web_pack_data}" packed-images duskmere.data duskmere-later.data
  DEPENDS "${PROJECT_BINARY_DIR}/packed-images.stamp" "${web_pack_data}"
          "${PROJECT_SOURCE_DIR}/tools/picture_table.py" "${PROJECT_SOURCE_DIR}/src/presentation/PictureFiles.h"
  WORKING_DIRECTORY "${PROJECT_BINARY_DIR}"
  COMMENT "Packing the pictures into duskmere.data and duskmere-later.data")
configure_file(audio/backgroundmusic.mp3 duskmere-music.mp3 COPYONLY)
configure_file(src/platform/web/index.html index.html COPYONLY)
# What a browser fetches itself to install the page, which the page's loading and the worker leave alone.
set(web_install_files manifest.webmanifest)
configure_file(src/platform/web/manifest.webmanifest manifest.webmanifest COPYONLY)
foreach(icon duskmere-web-192.png duskmere-web-512.png duskmere-web-maskable-512.png duskmere-web-touch-180.png)
  configure_file(data/icons/${icon} ${icon} COPYONLY)
  list(APPEND web_install_files ${icon})
endforeach()

# The page's files, in the order it loads them: what the service worker keeps, stamped into it by their
# hashes once they are packed.
set(web_page_files index.html duskmere.js duskmere.wasm duskmere.data duskmere-later.data duskmere-music.mp3)
set(web_stamp_worker "${PROJECT_SOURCE_DIR}/src/platform/web/stamp_worker.py")
add_custom_command(OUTPUT sw.js
  COMMAND /usr/bin/python3 "${web_stamp_worker}" "${PROJECT_SOURCE_DIR}/src/platform/web/sw.js" sw.js
          ${web_page_files}
  DEPENDS duskmere "${PROJECT_BINARY_DIR}/duskmere.data" "${PROJECT_BINARY_DIR}/duskmere-later.data"
          "${PROJECT_BINARY_DIR}/duskmere-music.mp3" "${PROJECT_BINARY_DIR}/index.html"
          "${PROJECT_SOURCE_DIR}/src/platform/web/sw.js" "${web_stamp_worker}"
  WORKING_DIRECTORY "${PROJECT_BINARY_DIR}"
  COMMENT "Stamping the kept files' hashes into sw.js")

include(cmake/Zip.cmake)
set(web_zip "duskmere-web-${DUSKMERE_VERSION}.zip")
set(web_entries "")
set(web_install_paths "")
foreach(name ${web_install_files})
  list(APPEND web_install_paths "${PROJECT_BINARY_DIR}/${name}")
endforeach()
foreach(name ${web_page_files} sw.js ${web_install_files})
  list(APPEND web_entries "${name}=${PROJECT_BINARY_DIR}/${name}")
endforeach()
duskmere_zip(${web_zip} ENTRIES ${web_entries}
  DEPENDS duskmere "${PROJECT_BINARY_DIR}/duskmere.data" "${PROJECT_BINARY_DIR}/duskmere-later.data"
          "${PROJECT_BINARY_DIR}/duskmere-music.mp3" "${PROJECT_BINARY_DIR}/index.html"
          "${PROJECT_BINARY_DIR}/sw.js" ${web_install_paths}
  COMMENT "Zipping the page for a static host: ${web_zip}")
add_custom_target(web ALL DEPENDS ${web_zip})

# make bench-web's reference: a bare page opening the same canvas; built only for the benchmark.
# Toolkit.cpp ends each frame with the pictures' own step (Pictures.cpp), which finds none to tell or fill there.
add_executable(bare_page EXCLUDE_FROM_ALL bench/web/BarePage.cpp src/platform/web/Toolkit.cpp
                                         src/platform/web/Pictures.cpp)
target_include_directories(bare_page PRIVATE src src/platform/web/include)
target_link_options(bare_page PRIVATE ${web_link_options})
set_target_properties(bare_page PROPERTIES SUFFIX ".js")
