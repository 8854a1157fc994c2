# The web build's libraries under the names the native build finds: Emscripten's OpenAL,
# WebGL2 and fetch, the libraries scripts/web.sh compiled into KICKABOUT_WEB_PREFIX, and
# Debian's header-only libraries copied there.
set(web_include ${KICKABOUT_WEB_PREFIX}/include)
set(web_lib ${KICKABOUT_WEB_PREFIX}/lib)

# Code that throws is caught at the engine's callback boundaries: keep C++ exceptions, as
# WebAssembly's own (every browser with WebGL2 that is still updated has them, and node):
# the older form through JavaScript wraps every call that may throw and made a quarter of
# the download.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
# <coroutine> for the web compiler's C++ library (see the header).
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/src/platform/web)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1 -sFETCH=1)

function(web_interface name)
  cmake_parse_arguments(W "" "" "INCLUDES;LIBS;DEFINES;LINK_OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(W_INCLUDES)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${W_INCLUDES}")
  endif()
  if(W_LIBS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${W_LIBS}")
  endif()
  if(W_DEFINES)
    set_target_properties(${name} PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${W_DEFINES}")
  endif()
  if(W_LINK_OPTIONS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_OPTIONS "${W_LINK_OPTIONS}")
  endif()
endfunction()

web_interface(fmt::fmt INCLUDES ${web_include} DEFINES FMT_HEADER_ONLY)
web_interface(nlohmann_json::nlohmann_json INCLUDES ${web_include})
web_interface(CLI11::CLI11 INCLUDES ${web_include})
web_interface(glm::glm INCLUDES ${web_include})
web_interface(PkgConfig::SQLITE3 INCLUDES ${web_include} LIBS ${web_lib}/libsqlite3.a)
web_interface(PkgConfig::BULLET INCLUDES ${web_include}/bullet
              LIBS ${web_lib}/libBulletDynamics.a ${web_lib}/libBulletCollision.a
                   ${web_lib}/libLinearMath.a)
web_interface(PkgConfig::OPENAL LINK_OPTIONS -lopenal)
web_interface(PkgConfig::STB INCLUDES ${web_include} LIBS ${web_lib}/libstb.a)
web_interface(PkgConfig::UTF8PROC INCLUDES ${web_include} LIBS ${web_lib}/libutf8proc.a
              DEFINES UTF8PROC_STATIC)
# GL comes from WebGL2 through Emscripten's ES 3.0 headers; the window layer's <epoxy/gl.h>
# is a small header of the web build's own that includes them.
web_interface(PkgConfig::EPOXY INCLUDES ${PROJECT_SOURCE_DIR}/src/window/web
              LINK_OPTIONS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
# HTTP goes through emscripten_fetch (platform/net/http_client_web.cpp).
web_interface(CURL::libcurl)

web_interface(ZLIB::ZLIB INCLUDES ${web_include} LIBS ${web_lib}/libz.a)
web_interface(PNG::PNG INCLUDES ${web_include} LIBS ${web_lib}/libpng16.a ZLIB::ZLIB)
web_interface(JPEG::JPEG INCLUDES ${web_include} LIBS ${web_lib}/libjpeg.a)

find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
foreach(lib SDL2 SDL2_ttf)
  if(NOT TARGET ${lib}::${lib} AND TARGET ${lib}::${lib}-static)
    web_interface(${lib}::${lib} LIBS ${lib}::${lib}-static)
  endif()
endforeach()
