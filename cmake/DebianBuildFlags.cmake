# Debian's build flags with every hardening feature (dpkg-buildflags, hardening=+all), plus the two its
# compilers leave out: control-flow protection and stack-clash probes. The game is built and tested with
# the flags it is packaged with. The sanitizer, fuzz and cross builds bring their own, and a machine without
# dpkg-dev, which only builds to play, goes without.
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS OR DUSKMERE_SANITIZE OR DUSKMERE_FUZZ OR CMAKE_CROSSCOMPILING)
  return()
endif()

# Run from the source folder, so that the file prefix map they carry turns its paths into "."
foreach(kind CFLAGS CXXFLAGS CPPFLAGS LDFLAGS)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                          ${DPKG_BUILDFLAGS} --get ${kind}
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE flags
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(deb_${kind} UNIX_COMMAND "${flags}")
  # The optimisation level and the debug information are the build type's (RelWithDebInfo's -O2 -g, the same
  # as Debian's), so that each compile line says them once.
  list(FILTER deb_${kind} EXCLUDE REGEX "^-(O.*|g)$")
endforeach()

include(CheckCXXCompilerFlag)
foreach(flag -fcf-protection -fstack-clash-protection)
  string(MAKE_C_IDENTIFIER "HAVE${flag}" supported)
  check_cxx_compiler_flag(${flag} ${supported})
  if(${supported})
    list(APPEND deb_CFLAGS ${flag})
    list(APPEND deb_CXXFLAGS ${flag})
  endif()
endforeach()
# The build folder's paths become "." too, wherever it lies, so that two builds from one commit give the
# same binary; checked after the source folder's map, it wins for a build folder inside the sources.
list(APPEND deb_CFLAGS -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
list(APPEND deb_CXXFLAGS -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)

add_compile_options("$<$<COMPILE_LANGUAGE:C>:${deb_CPPFLAGS};${deb_CFLAGS}>"
                    "$<$<COMPILE_LANGUAGE:CXX>:${deb_CPPFLAGS};${deb_CXXFLAGS}>")
add_link_options(${deb_LDFLAGS})
# Debian 12's glibc is built without control-flow protection, so its three start-up files carry no
# IBT/SHSTK marking, and without it the linker drops the marking the game's own code has. The program is
# marked whole: those few instructions keep calls and returns paired, as a shadow stack needs, and Linux
# enforces no indirect-branch tracking in user space.
if(HAVE_fcf_protection AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  add_link_options(-Wl,-z,ibt -Wl,-z,shstk)
endif()
