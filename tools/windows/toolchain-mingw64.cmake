# CMake toolchain for cross-building Duskmere and its libraries for 64-bit Windows with Debian's mingw-w64.
# The -posix compilers, because the game's sound runs on std::thread. Libraries and headers are looked up only
# in the prefix that tools/windows/build-libraries.sh fills (pass -DCMAKE_PREFIX_PATH or set DUSKMERE_WINDOWS_PREFIX),
# programs only on the build machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TOOLCHAIN_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TOOLCHAIN_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOOLCHAIN_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TOOLCHAIN_PREFIX}-windres)
set(CMAKE_AR ${TOOLCHAIN_PREFIX}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${TOOLCHAIN_PREFIX}-ranlib CACHE FILEPATH "")

# The compilers' own sysroot, then the library prefix (from the environment, so that try_compile's inner
# projects, which do not see the outer cache, find it too).
if(NOT DEFINED DUSKMERE_WINDOWS_PREFIX AND DEFINED ENV{DUSKMERE_WINDOWS_PREFIX})
  set(DUSKMERE_WINDOWS_PREFIX "$ENV{DUSKMERE_WINDOWS_PREFIX}")
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${TOOLCHAIN_PREFIX} ${DUSKMERE_WINDOWS_PREFIX})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DUSKMERE_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
