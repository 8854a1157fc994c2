# The web build (scripts/web.sh): Emscripten's own platform file, with the dependencies that
# the script compiles into KICKABOUT_WEB_PREFIX found before anything of the sysroot.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(KICKABOUT_WEB_PREFIX "$ENV{KICKABOUT_WEB_PREFIX}" CACHE PATH "The web dependencies' prefix")
if(NOT KICKABOUT_WEB_PREFIX)
  message(FATAL_ERROR "KICKABOUT_WEB_PREFIX is not set: build the web version with scripts/web.sh")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH "${KICKABOUT_WEB_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH "${KICKABOUT_WEB_PREFIX}")
# The generated JavaScript reads its files itself; node's own fetch would take over.
# A phone downloads the game before it plays: the release build is optimised for size (the
# compiler's and, at the link, binaryen's wasm-opt, which emcc runs), which costs the match
# little (see the README's figures).
set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG" CACHE STRING "" FORCE)
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG" CACHE STRING "" FORCE)
set(CMAKE_CROSSCOMPILING_EMULATOR "/usr/bin/node;--no-experimental-fetch" CACHE STRING "" FORCE)
