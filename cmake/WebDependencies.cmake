# The browser build (emcmake, Debian's emscripten): only what the game itself needs.
# pugixml comes from Debian's source built for wasm by scripts/install-web-deps.sh into a
# prefix that the build script passes in CMAKE_FIND_ROOT_PATH; nlohmann-json's headers are
# staged in the same prefix. No crypto, HTTP, SQL or SDL library: the web backend and the
# game's own SHA-256 stand in for them.
set(MIRELUX_WEB_PREFIX "" CACHE PATH "Where install-web-deps.sh put the libraries built for wasm")
if(NOT MIRELUX_WEB_PREFIX)
  message(FATAL_ERROR "Set MIRELUX_WEB_PREFIX (scripts/build-web.sh does) to the prefix of install-web-deps.sh")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${MIRELUX_WEB_PREFIX}")
find_package(pugixml REQUIRED CONFIG)
if(NOT EXISTS "${MIRELUX_WEB_PREFIX}/include/nlohmann/json.hpp")
  message(FATAL_ERROR "nlohmann/json.hpp is not staged in ${MIRELUX_WEB_PREFIX}/include (run scripts/install-web-deps.sh)")
endif()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${MIRELUX_WEB_PREFIX}/include")

# Exceptions are part of the game's error handling: compiled in everywhere.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
