# The browser build (emcmake): SDL2 and its add-ons come as static libraries built from Debian's
# sources by scripts/web-deps into WOBBLEBUS_WEB_DEPS; emscripten's own ports would download.
set(WOBBLEBUS_WEB_DEPS "" CACHE PATH "The prefix scripts/web-deps built the browser's libraries into")
if(NOT EXISTS "${WOBBLEBUS_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "no browser libraries in '${WOBBLEBUS_WEB_DEPS}': run scripts/web-deps first (make web does)")
endif()
set(web_lib ${WOBBLEBUS_WEB_DEPS}/lib)
# The same target names as the desktop's, so the rooms link them alike. Full paths: emcc turns
# -lSDL2_mixer and the like into ports.
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 SYSTEM INTERFACE ${WOBBLEBUS_WEB_DEPS}/include/SDL2)
target_link_libraries(PkgConfig::SDL2 INTERFACE ${web_lib}/libSDL2_ttf.a ${web_lib}/libharfbuzz.a ${web_lib}/libfreetype.a ${web_lib}/libSDL2_mixer.a
                      ${web_lib}/libSDL2_image.a ${web_lib}/libSDL2.a)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${WOBBLEBUS_WEB_DEPS}/include)
# No libmpv in the browser: the video room's web backend stands in.
add_library(mpv_headers INTERFACE)

# Exceptions on: a JSON parse error is caught, not an abort. clang warns that libc++ 13's
# coroutines are the experimental ones; that is the bridge in base/cxx_compat.h. The sequences
# hand over from one coroutine to the next by tail calls (clang 14 emits them for every
# symmetric transfer), which WebAssembly has since Chrome 112, Firefox 121 and Safari 18.2.
add_compile_options(-fexceptions -mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -mtail-call)
