# Duskmere's installed layout, the one Debian's games use, and its Debian package (make install, make package).
include(GNUInstallDirs)
set(DUSKMERE_ID io.github.duskmere.Duskmere)
# Debian keeps games apart from other programs; GNUInstallDirs knows no games folders, and its LIBDIR would
# be the multiarch one, which is for libraries.
set(launcher_dir games)
set(binary_dir lib/games/duskmere)
set(data_dir ${CMAKE_INSTALL_DATADIR}/games/duskmere)

# The package's version is the changelog's newest entry's, and the entry's date is the package's time stamp
# (cmake/Version.cmake, cmake/CPackProjectConfig.cmake).
if(DEFINED DUSKMERE_SOURCE_DATE_EPOCH)
  set(CPACK_DUSKMERE_SOURCE_DATE_EPOCH ${DUSKMERE_SOURCE_DATE_EPOCH})
endif()

# The launcher reaches the binary and the data from its own folder, so the tree works wherever it lies.
file(RELATIVE_PATH BINARY_FROM_LAUNCHER /${launcher_dir} /${binary_dir}/duskmere)
file(RELATIVE_PATH DATA_FROM_LAUNCHER /${launcher_dir} /${data_dir})
configure_file(data/duskmere.sh.in launcher/duskmere @ONLY)

# Debian wants the manual page and the changelog compressed, without a time stamp that would differ per build.
set(compressed)
foreach(name duskmere.6 changelog)
  add_custom_command(OUTPUT ${name}.gz
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/data/${name} > ${name}.gz
    DEPENDS data/${name} VERBATIM)
  list(APPEND compressed ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${compressed})

install(PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/launcher/duskmere DESTINATION ${launcher_dir})
install(TARGETS duskmere RUNTIME DESTINATION ${binary_dir})
# Stripping keeps the compilers' notes in .comment; Debian's packages drop them too.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    set(binary \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${binary_dir}/$<TARGET_FILE_NAME:duskmere>\")
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment \${binary} COMMAND_ERROR_IS_FATAL ANY)
  endif()")
install(DIRECTORY images audio DESTINATION ${data_dir} FILES_MATCHING PATTERN "*.png" PATTERN "*.mp3")
install(FILES data/${DUSKMERE_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/${DUSKMERE_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 48 64 128 256)
  install(FILES data/icons/duskmere-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME duskmere.png)
endforeach()
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/duskmere.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES data/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/duskmere)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME duskmere)
set(CPACK_PACKAGE_VERSION ${DUSKMERE_VERSION})
set(CPACK_PACKAGE_CONTACT "Duskmere maintainers <maintainers@users.noreply.c-seed-30004905.example>")
set(CPACK_PACKAGE_HOMEPAGE_URL https://github.com/duskmere/duskmere)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "guide a glowing creature through three veiled night scenes")
set(CPACK_PACKAGE_DESCRIPTION "\
Duskmere is a small single-player game played with the mouse. A glowing
winged creature sleeps in the dark: click it to wake it, then click to guide
it through three veiled night scenes, a lake, a hilltop cottage and a meadow.

Somewhere in each scene a light is hidden. Bring the creature to it and the
whole scene is revealed, to quiet background music.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/CPackProjectConfig.cmake)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
# Folders the install step creates get the usual modes, whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
