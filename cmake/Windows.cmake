# The Windows build (make windows): the game's own code over the desktop platform, cross-compiled by mingw-w64
# against the libraries tools/windows/build-libraries.sh builds from Debian's sources, linked into one program
# that needs only Windows' own DLLs and the MP3 decoder's, and zipped with its pictures, music and notices:
# duskmere-windows-<version>.zip.

set(DUSKMERE_WINDOWS_PREFIX "" CACHE PATH "The folder tools/windows/build-libraries.sh installed the libraries in")
if(NOT EXISTS "${DUSKMERE_WINDOWS_PREFIX}/libraries.txt")
  message(FATAL_ERROR "DUSKMERE_WINDOWS_PREFIX names no folder of libraries built by tools/windows/build-libraries.sh")
endif()
include(cmake/Zip.cmake)

# Each library's static archive, and the MP3 decoder's import library: its DLL ships beside the program, as
# its licence, the LGPL, allows without the game's own objects. The libraries' table names them, and the
# prefix lists them in the order they link in.
file(STRINGS "${DUSKMERE_WINDOWS_PREFIX}/libraries.txt" windows_library_files)
set(windows_libraries "")
foreach(library ${windows_library_files})
  list(APPEND windows_libraries "${DUSKMERE_WINDOWS_PREFIX}/lib/${library}")
endforeach()
file(GLOB windows_mpg123_dll "${DUSKMERE_WINDOWS_PREFIX}/bin/libmpg123*.dll")
if(NOT windows_mpg123_dll)
  message(FATAL_ERROR "no libmpg123 DLL in ${DUSKMERE_WINDOWS_PREFIX}/bin")
endif()
get_filename_component(windows_mpg123_dll_name "${windows_mpg123_dll}" NAME)

# The icon from the same pictures as the Linux desktop's, the version and the manifest, as resources.
set(windows_icon_sizes 16 32 48 64 128 256)
set(windows_icon_pngs "")
foreach(size ${windows_icon_sizes})
  list(APPEND windows_icon_pngs "${PROJECT_SOURCE_DIR}/data/icons/duskmere-${size}.png")
endforeach()
set(windows_icon "${PROJECT_BINARY_DIR}/duskmere.ico")
add_custom_command(OUTPUT "${windows_icon}"
  COMMAND /usr/bin/python3 "${PROJECT_SOURCE_DIR}/tools/windows/make_icon.py" "${windows_icon}" ${windows_icon_pngs}
  DEPENDS ${windows_icon_pngs} "${PROJECT_SOURCE_DIR}/tools/windows/make_icon.py"
  COMMENT "Packing the icons into duskmere.ico")
string(REGEX MATCHALL "[0-9]+" windows_version_numbers "${DUSKMERE_VERSION}")
list(APPEND windows_version_numbers 0 0 0 0)
list(SUBLIST windows_version_numbers 0 4 windows_version_numbers)
list(JOIN windows_version_numbers "," windows_version_commas)
list(JOIN windows_version_numbers "." windows_version_dots)
set(windows_manifest "${PROJECT_BINARY_DIR}/duskmere.manifest")
configure_file(src/platform/windows/duskmere.manifest "${windows_manifest}" @ONLY)
configure_file(src/platform/windows/duskmere.rc.in duskmere.rc @ONLY)
set_source_files_properties("${PROJECT_BINARY_DIR}/duskmere.rc" PROPERTIES OBJECT_DEPENDS
                            "${windows_icon};${windows_manifest}")

# WIN32: a program with windows and no console.
add_executable(duskmere WIN32
  ${DUSKMERE_GAME_SOURCES}
  ${DUSKMERE_MAIN_SOURCE}
  ${DUSKMERE_DESKTOP_SOURCES}
  ${DUSKMERE_WINDOWS_SOURCES}
  "${PROJECT_BINARY_DIR}/duskmere.rc"
)
target_include_directories(duskmere PRIVATE src "${DUSKMERE_WINDOWS_PREFIX}/include"
                                            "${DUSKMERE_WINDOWS_PREFIX}/include/SDL2")
# freeglut's header links its DLL unless told the library is static; SDL's would rename main.
target_compile_definitions(duskmere PRIVATE FREEGLUT_STATIC SDL_MAIN_HANDLED)
# Paths of the source and build folders become ".", so two builds in two folders give the same program.
target_compile_options(duskmere PRIVATE -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
                                        -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
# Everything static but Windows' own DLLs and the decoder's; no symbols and no link time stamp in the program.
# Stripped as it is linked: strip run afterwards would stamp the time again.
target_link_options(duskmere PRIVATE -static -static-libgcc -static-libstdc++ -s -Wl,--no-insert-timestamp)
target_link_libraries(duskmere PRIVATE ${windows_libraries} opengl32 glu32 gdi32 winmm user32 imm32 ole32 oleaut32
                      version uuid advapi32 setupapi shell32)

# The zip: the program, the decoder's DLL, the pictures and music, and what a player reads: how to play, the
# game's licence and every library's notice.
file(GLOB windows_pictures CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/images/*.png")
file(GLOB windows_licences CONFIGURE_DEPENDS "${DUSKMERE_WINDOWS_PREFIX}/licenses/*.txt")
list(SORT windows_pictures)
list(SORT windows_licences)
set(windows_zip "duskmere-windows-${DUSKMERE_VERSION}.zip")
set(windows_entries
  "duskmere.exe=$<TARGET_FILE:duskmere>"
  "${windows_mpg123_dll_name}=${windows_mpg123_dll}"
  "README.txt=${PROJECT_SOURCE_DIR}/data/windows/README.txt"
  "LICENSE.txt=${PROJECT_SOURCE_DIR}/LICENSE"
  "audio/backgroundmusic.mp3=${PROJECT_SOURCE_DIR}/audio/backgroundmusic.mp3")
foreach(path ${windows_pictures})
  get_filename_component(name "${path}" NAME)
  list(APPEND windows_entries "images/${name}=${path}")
endforeach()
foreach(path ${windows_licences})
  get_filename_component(name "${path}" NAME)
  list(APPEND windows_entries "licenses/${name}=${path}")
endforeach()
# The compilers' runtime, linked in too: libgcc and libstdc++ (GCC's runtime library exception), and
# mingw-w64's start-up code and winpthreads, whose notices Debian's packages of them carry.
set(windows_runtime_notices gcc-runtime=/usr/share/doc/gcc-mingw-w64-base/copyright
                            mingw-w64-runtime=/usr/share/doc/mingw-w64-common/copyright)
foreach(notice ${windows_runtime_notices})
  string(REPLACE "=" ";" notice "${notice}")
  list(GET notice 0 name)
  list(GET notice 1 path)
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "${path} is missing: mingw-w64 is not installed as Debian ships it")
  endif()
  list(APPEND windows_entries "licenses/${name}.txt=${path}")
  list(APPEND windows_licences "${path}")
endforeach()
duskmere_zip(${windows_zip} ENTRIES ${windows_entries}
  DEPENDS duskmere "${PROJECT_SOURCE_DIR}/data/windows/README.txt" "${PROJECT_SOURCE_DIR}/LICENSE"
          "${PROJECT_SOURCE_DIR}/audio/backgroundmusic.mp3" ${windows_pictures} ${windows_licences}
          "${windows_mpg123_dll}"
  COMMENT "Zipping the game for Windows: ${windows_zip}")
add_custom_target(windows_zip ALL DEPENDS ${windows_zip})
