# `make install` and `make deb`: the game, its assets under share/wobblebus, the desktop entry,
# the icons at the usual sizes and the AppStream metadata. The installed game finds its assets
# beside its own bin folder, whatever the prefix (the package moves the binary to /usr/games).
include(GNUInstallDirs)
set(WOBBLEBUS_APP_ID org.wobblebus.Wobblebus)

# The icon's PNG sizes, rasterised from its SVG as the game draws its art.
add_executable(make_icons tools/icons/make_icons.cpp)
target_link_libraries(make_icons PRIVATE platform_graphics PkgConfig::SDL2)
set(ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(ICON_PNGS)
foreach(size ${ICON_SIZES})
  list(APPEND ICON_PNGS ${ICON_DIR}/${size}x${size}/apps/${WOBBLEBUS_APP_ID}.png)
endforeach()
add_custom_command(
  OUTPUT ${ICON_PNGS}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/assets/icon/wobblebus.svg ${ICON_DIR}/${WOBBLEBUS_APP_ID}.svg
  COMMAND make_icons ${ICON_DIR}/${WOBBLEBUS_APP_ID}.svg ${ICON_DIR} ${ICON_SIZES}
  DEPENDS make_icons ${CMAKE_SOURCE_DIR}/assets/icon/wobblebus.svg
  COMMENT "icons at ${ICON_SIZES}")
add_custom_target(icons ALL DEPENDS ${ICON_PNGS})

install(TARGETS wobblebus RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/wobblebus)
install(FILES dist/linux/${WOBBLEBUS_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES dist/linux/${WOBBLEBUS_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES assets/icon/wobblebus.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${WOBBLEBUS_APP_ID}.svg)
foreach(size ${ICON_SIZES})
  install(FILES ${ICON_DIR}/${size}x${size}/apps/${WOBBLEBUS_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
# The manual page and the package's changelog, compressed the way Debian wants them (no name or
# time stamp in the gzip header, so the build repeats byte for byte).
find_program(GZIP gzip REQUIRED)
set(DIST_DIR ${CMAKE_BINARY_DIR}/dist)
add_custom_command(
  OUTPUT ${DIST_DIR}/wobblebus.6.gz ${DIST_DIR}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DIST_DIR}
  COMMAND ${GZIP} -9nc ${CMAKE_SOURCE_DIR}/dist/linux/wobblebus.6 > ${DIST_DIR}/wobblebus.6.gz
  COMMAND ${GZIP} -9nc ${CMAKE_SOURCE_DIR}/dist/debian/changelog > ${DIST_DIR}/changelog.gz
  DEPENDS dist/linux/wobblebus.6 dist/debian/changelog)
add_custom_target(dist_docs ALL DEPENDS ${DIST_DIR}/wobblebus.6.gz ${DIST_DIR}/changelog.gz)
install(FILES ${DIST_DIR}/wobblebus.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES dist/debian/copyright ${DIST_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package. Its dependencies are what the binary links (dpkg-shlibdeps finds the
# runtime libraries, never their -dev packages), libmpv2, which the game opens when it plays a
# reward clip (so shlibdeps cannot see it), and the fonts it draws Hangul with.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wobblebus)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_CONTACT "Wobblebus developers <wobblebus@wobblebus.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "colouring and shape-puzzle game for small children")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Five friendly buses, each with a house to build from pieces dipped in colour
pools, pictures to colour part by part and line drawings to paint freely.
Made for small hands: big buttons, no reading needed, narration in English
and Korean.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://wobblebus.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libmpv2, fonts-nanum")
# The reward clips stream through libmpv, which fetches them with yt-dlp.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "yt-dlp")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/deb_layout.cmake)
include(CPack)

# What `make install` lays out, checked in a throw-away prefix, and the package packed from this
# same build (seconds: no second build). scripts/check-deb-chroot installs it into a fresh Debian.
add_test(NAME install COMMAND ${CMAKE_SOURCE_DIR}/tools/check_install ${CMAKE_BINARY_DIR})
add_test(NAME deb COMMAND ${CMAKE_SOURCE_DIR}/tools/check_deb ${CMAKE_BINARY_DIR})
