# The web build (scripts/web.sh): Emscripten's own platform file, with the dependencies that
# the script compiles into KICKABOUT_WEB_PREFIX found before anything of the sysroot.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(KICKABOUT_WEB_PREFIX "$ENV{KICKABOUT_WEB_PREFIX}" CACHE PATH "The web dependencies' prefix")
if(NOT KICKABOUT_WEB_PREFIX)
  message(FATAL_ERROR "KICKABOUT_WEB_PREFIX is not set: build the web version with scripts/web.sh")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH "${KICKABOUT_WEB_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH "${KICKABOUT_WEB_PREFIX}")
# -O2, not -Os: the size-optimised game was 0.07 MB smaller compressed (of 1.2) but its
# start-up took half as long again on a slow phone's processor (emcc's -Os also stops
# inlining), which costs a first visit more than the bytes save, and the match's frames
# more still. The code that runs once is compiled for size all the same
# (cmake/web-page.cmake), and the libraries (scripts/web.sh); binaryen's wasm-opt runs at
# the link either way.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "" FORCE)
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "" FORCE)
# The generated JavaScript reads its files itself; node's own fetch would take over.
set(CMAKE_CROSSCOMPILING_EMULATOR "/usr/bin/node;--no-experimental-fetch" CACHE STRING "" FORCE)
