# The site the browser build makes, in one folder: the page (web/), wobblebus.js, .wasm and
# .data (the assets, the label font cut to the game's characters, the scripts ?script= plays).
set(WOBBLEBUS_SITE_DIR ${CMAKE_BINARY_DIR}/site CACHE PATH "Where the browser build puts the site")
set(SITE_DIR ${WOBBLEBUS_SITE_DIR})
set(SITE_STAGE ${CMAKE_BINARY_DIR}/stage)
set(LABEL_FONT /usr/share/fonts/truetype/nanum/NanumSquareRoundB.ttf)
# Debian's python, which has fonttools (a python of the user's own may not).

# The label font as the desktop finds it, holding only what the game can show.
add_custom_command(
  OUTPUT ${SITE_STAGE}/font/label.ttf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SITE_STAGE}/font
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/web/subset-font ${SITE_STAGE}/font/label.ttf
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/subset-font ${LABEL_FONT}
  COMMENT "the label font cut to the game's characters")
add_custom_target(web_font DEPENDS ${SITE_STAGE}/font/label.ttf)

# Scripts a page address may name (?script=NAME): the browser tests' own.
file(GLOB WEB_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/web/scripts/*.json)
file(GLOB_RECURSE WEB_ASSETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
add_custom_command(
  OUTPUT ${SITE_STAGE}/scripts.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${SITE_STAGE}/scripts
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SITE_STAGE}/scripts
  COMMAND ${CMAKE_COMMAND} -E copy ${WEB_SCRIPTS} ${CMAKE_SOURCE_DIR}/assets/demo/demo_script.json ${SITE_STAGE}/scripts/
  COMMAND ${CMAKE_COMMAND} -E touch ${SITE_STAGE}/scripts.stamp
  DEPENDS ${WEB_SCRIPTS} ${CMAKE_SOURCE_DIR}/assets/demo/demo_script.json)
add_custom_target(web_scripts DEPENDS ${SITE_STAGE}/scripts.stamp)
add_dependencies(wobblebus web_font web_scripts)

set_target_properties(wobblebus PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SITE_DIR}
                      LINK_DEPENDS "${WEB_ASSETS};${SITE_STAGE}/font/label.ttf;${SITE_STAGE}/scripts.stamp")
# Read from a file: a '$' would not pass the shell that runs the link.
file(WRITE ${SITE_STAGE}/library_funcs.json "[\"$autoResumeAudioContext\", \"$dynCall\"]")
target_link_options(wobblebus PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
  # A run that ends before its frame loop (a script it cannot read) still tells the page its exit code.
  -sEXIT_RUNTIME=1
  "SHELL:-s DEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${SITE_STAGE}/library_funcs.json"
  "SHELL:-s EXPORTED_RUNTIME_METHODS=[\"FS\",\"addRunDependency\",\"removeRunDependency\"]"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${SITE_STAGE}/font/label.ttf@${LABEL_FONT}"
  "SHELL:--preload-file ${SITE_STAGE}/scripts@/scripts")

# The page and its pictures beside the game; the service worker's template is not a page file.
file(GLOB WEB_PAGE LIST_DIRECTORIES false CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
list(FILTER WEB_PAGE EXCLUDE REGEX "(README[.]md|[.]in)$")
file(GLOB WEB_ICONS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/icons/*)
add_custom_command(
  OUTPUT ${SITE_STAGE}/page.stamp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SITE_DIR}/icons
  COMMAND ${CMAKE_COMMAND} -E copy ${WEB_PAGE} ${SITE_DIR}/
  COMMAND ${CMAKE_COMMAND} -E copy ${WEB_ICONS} ${CMAKE_SOURCE_DIR}/assets/icon/wobblebus.svg ${SITE_DIR}/icons/
  COMMAND ${CMAKE_COMMAND} -E touch ${SITE_STAGE}/page.stamp
  DEPENDS ${WEB_PAGE} ${WEB_ICONS} ${CMAKE_SOURCE_DIR}/assets/icon/wobblebus.svg)
add_custom_target(site ALL DEPENDS ${SITE_STAGE}/page.stamp wobblebus)

# The service worker that keeps the site for playing offline, listing every file the site holds
# once the rest is in place (cheap to run: it rewrites the worker only when the site changed).
add_custom_target(site_worker ALL
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/web/stamp-site ${SITE_DIR} ${CMAKE_SOURCE_DIR}/web/service-worker.js.in
  COMMENT "the service worker's list of the site's files")
add_dependencies(site_worker site)
