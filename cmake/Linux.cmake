# The Linux build (make build): the game's own code over the desktop platform and Xlib, linked with Debian's
# libraries; its tests and benchmarks, run here; and its installed layout and Debian package.

option(DUSKMERE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(DUSKMERE_FUZZ "Build the picture loader's fuzz target (clang and libFuzzer)" OFF)
if(DUSKMERE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzz target needs clang: configure with CC=clang CXX=clang++")
  endif()
  # Coverage for libFuzzer to steer by, in the game's code as well as in the target.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
if(DUSKMERE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
include(cmake/DebianBuildFlags.cmake)

set(OpenGL_GL_PREFERENCE LEGACY)
find_package(OpenGL REQUIRED)
find_package(GLUT REQUIRED)
find_package(PNG REQUIRED)
find_package(Threads REQUIRED)
find_package(X11 REQUIRED)
find_package(SDL2 REQUIRED)
find_package(SDL2_mixer REQUIRED)
# libdeflate inflates the common kind of PNG in one call (src/platform/desktop/PngFastPath.cpp); Debian's
# libdeflate-dev comes without a CMake package.
find_path(LIBDEFLATE_INCLUDE_DIR libdeflate.h REQUIRED)
find_library(LIBDEFLATE_LIBRARY deflate REQUIRED)
add_library(libdeflate UNKNOWN IMPORTED)
set_target_properties(libdeflate PROPERTIES IMPORTED_LOCATION "${LIBDEFLATE_LIBRARY}"
                                            INTERFACE_INCLUDE_DIRECTORIES "${LIBDEFLATE_INCLUDE_DIR}")

include(cmake/LinuxWindowIcons.cmake)
# The game's own code over the desktop platform: everything but the entry, which the tests replace.
add_library(duskmere_core STATIC
  ${DUSKMERE_GAME_SOURCES}
  ${DUSKMERE_DESKTOP_SOURCES}
  ${DUSKMERE_LINUX_SOURCES}
  ${CMAKE_CURRENT_BINARY_DIR}/WindowIcons.cpp
)
target_include_directories(duskmere_core PUBLIC src)
if(DUSKMERE_SANITIZE)
  # Compiled into every program that links the game's code, the game itself and every test.
  target_sources(duskmere_core INTERFACE ${PROJECT_SOURCE_DIR}/tests/sanitizer/SanitizerOptions.cpp)
  target_compile_definitions(duskmere_core INTERFACE
                             LSAN_SUPPRESSIONS="${PROJECT_SOURCE_DIR}/tests/sanitizer/lsan.supp")
  find_file(MESA_SOFTWARE_DRIVER swrast_dri.so
            PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri /usr/lib64/dri /usr/lib/dri NO_DEFAULT_PATH)
  if(MESA_SOFTWARE_DRIVER)
    target_sources(duskmere_core INTERFACE ${PROJECT_SOURCE_DIR}/tests/sanitizer/KeepDriverLoaded.cpp)
    target_compile_definitions(duskmere_core INTERFACE MESA_SOFTWARE_DRIVER="${MESA_SOFTWARE_DRIVER}")
    target_link_libraries(duskmere_core PUBLIC ${CMAKE_DL_LIBS})
  else()
    message(WARNING "Mesa's swrast_dri.so not found: leak reports from inside it cannot be suppressed")
  endif()
endif()
# Xinerama lists the monitors, where the window manager's work area spans them all.
if(NOT X11_Xinerama_FOUND)
  message(FATAL_ERROR "Xinerama's headers not found: tools/install-deps.sh installs libxinerama-dev")
endif()
target_link_libraries(duskmere_core PUBLIC OpenGL::GL OpenGL::GLU GLUT::GLUT PNG::PNG libdeflate SDL2::SDL2
                                           SDL2_mixer::SDL2_mixer Threads::Threads X11::X11 X11::Xinerama)

# For the tests and benchmarks that use the game's own pictures and music: where they lie.
add_library(duskmere_source_dir INTERFACE)
target_compile_definitions(duskmere_source_dir INTERFACE DUSKMERE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

add_executable(duskmere ${DUSKMERE_MAIN_SOURCE})
target_link_libraries(duskmere PRIVATE duskmere_core)
include(cmake/Packaging.cmake)

# The tests are built wherever GoogleTest is installed; playing needs none of them.
option(DUSKMERE_TESTS "Build the tests where GoogleTest is installed" ON)
if(DUSKMERE_TESTS)
  find_package(GTest)
  if(GTest_FOUND)
    enable_testing()
    add_subdirectory(tests)
  else()
    message(STATUS "GoogleTest not found: the tests are not built (make test installs it)")
  endif()
endif()

add_subdirectory(bench)

if(DUSKMERE_FUZZ)
  add_subdirectory(tests/platform/desktop/fuzz)
endif()
