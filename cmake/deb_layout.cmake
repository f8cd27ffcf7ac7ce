# Run by CPack between staging the install and packing the .deb: Debian keeps games in
# /usr/games, so the binary moves there; the game finds its assets from either folder.
set(staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT EXISTS "${staged}/bin/wobblebus")
  message(FATAL_ERROR "no ${staged}/bin/wobblebus to move into games/")
endif()
file(MAKE_DIRECTORY "${staged}/games")
file(RENAME "${staged}/bin/wobblebus" "${staged}/games/wobblebus")
file(GLOB left "${staged}/bin/*")
if(NOT left)
  file(REMOVE_RECURSE "${staged}/bin")
endif()
