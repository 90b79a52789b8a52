# What `cmake --install` puts into a prefix, and the Debian package CPack
# makes of it (scripts/package). The layout under the prefix:
#   bin/spinax               the launcher (data/launcher/spinax); roster,
#   bin/roster ...           spinaxed and spinax-setup are links to it
#   bin/spxview              the picture viewer, a link into the distribution
#   lib/spinax/dist/         the distribution INSTALL.EXE installs from
#   lib/spinax/DEMO.CFG      the settings of a launcher's installation
#   share/man/man1/          the manual pages
#   share/applications/      the desktop entry, with its icon in
#   share/icons/hicolor/128x128/apps/
# The launcher finds the distribution as ../lib/spinax/dist from its own
# file, so the prefix can be anywhere (an unpacked package too). "lib" is
# written out: GNUInstallDirs would put a multiarch directory there, which
# the launcher would have to guess.

set(SPINAX_LAUNCHER_SOURCE ${CMAKE_SOURCE_DIR}/data/launcher/spinax)
set(SPINAX_LAUNCHER_NAMES roster spinaxed spinax-setup)
set(SPINAX_MAN_PAGES spinax spinaxed roster spxview spinax-map)

# The launcher in the build directory too (build/bin/spinax, ../dist beside
# it), for the demo and the tests; its other names as links.
set(SPINAX_BIN_DIR ${CMAKE_BINARY_DIR}/bin CACHE INTERNAL "the launcher's directory in the build")
add_custom_command(
  OUTPUT ${SPINAX_BIN_DIR}/spinax
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SPINAX_BIN_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${SPINAX_LAUNCHER_SOURCE} ${SPINAX_BIN_DIR}/spinax
  DEPENDS ${SPINAX_LAUNCHER_SOURCE}
  COMMENT "Copying the launcher")
add_custom_target(launcher ALL DEPENDS ${SPINAX_BIN_DIR}/spinax)
file(MAKE_DIRECTORY ${SPINAX_BIN_DIR})
foreach(name IN LISTS SPINAX_LAUNCHER_NAMES)
  file(CREATE_LINK spinax ${SPINAX_BIN_DIR}/${name} SYMBOLIC)
endforeach()
file(CREATE_LINK ../dist/SPXVIEW.EXE ${SPINAX_BIN_DIR}/spxview SYMBOLIC)

install(PROGRAMS ${SPINAX_LAUNCHER_SOURCE} DESTINATION bin)
foreach(name IN LISTS SPINAX_LAUNCHER_NAMES)
  install(FILES ${SPINAX_BIN_DIR}/${name} DESTINATION bin)
endforeach()
file(CREATE_LINK ../lib/spinax/dist/SPXVIEW.EXE ${CMAKE_BINARY_DIR}/spxview-link SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/spxview-link DESTINATION bin RENAME spxview)

install(DIRECTORY ${SPINAX_DIST_DIR}/ DESTINATION lib/spinax/dist USE_SOURCE_PERMISSIONS)
install(FILES ${CMAKE_BINARY_DIR}/DEMO.CFG DESTINATION lib/spinax)

# The manual pages. man/spinax-map.1 (data/man/spinax-map.1) and the
# program bin/spinax-map come with the map tool, which adds its install
# line for the program here; the page is installed once it exists.
foreach(page IN LISTS SPINAX_MAN_PAGES)
  if(EXISTS ${CMAKE_SOURCE_DIR}/data/man/${page}.1)
    install(FILES ${CMAKE_SOURCE_DIR}/data/man/${page}.1 DESTINATION share/man/man1)
  endif()
endforeach()

install(FILES ${CMAKE_SOURCE_DIR}/data/launcher/spinax.desktop DESTINATION share/applications)
install(FILES ${CMAKE_BINARY_DIR}/spinax.png DESTINATION share/icons/hicolor/128x128/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME spinax)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "SPINAX")
set(CPACK_PACKAGE_CONTACT "SPINAX maintainers <spinax@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "database for a private cactus collection")
set(CPACK_PACKAGE_DESCRIPTION
    "Browse a cactus collection on its greenhouse bed maps, find, edit, sort\nand list the plants, print labels, exchange the collection with other\nprograms. The command spinax lays out the collector's installation on\nits first run.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries the programs and modules link, found by dpkg-shlibdeps; the
# console fonts and the printer's font are read as files.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "console-data, fonts-dejavu-core")
set(CPACK_STRIP_FILES OFF)
include(CPack)
