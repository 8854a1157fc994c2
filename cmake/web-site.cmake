# Lays out the site beside the game's kickabout.js, .wasm and .data:
# - the page's files from SOURCE, page.js inlined into index.html (a phone on a slow
#   network waits a round trip less before the downloads start) and the icons;
# - an empty config.json (every key at its default) unless the site already has one, so
#   that a start without a deployment's settings asks for nothing that is not there;
# - sw.js, its cache named after the contents of every file it serves: a new build that
#   changes any of them reaches returning players;
# - each file that compresses also as .br and .gz, for servers that send those as they are
#   (scripts/web_serve.py; the README says what a deployment's server must do).
# cmake -DSOURCE=src/app/web -DSITE=build/web/site -DICONS=scripts/web_icon.py -P web-site.cmake
file(GLOB sources ${SOURCE}/*)
file(SIZE ${SITE}/kickabout.wasm wasm_size)
file(SIZE ${SITE}/kickabout.data data_size)

function(fill_in text_var)
  set(text "${${text_var}}")
  string(REPLACE "@WASM_SIZE@" "${wasm_size}" text "${text}")
  string(REPLACE "@DATA_SIZE@" "${data_size}" text "${text}")
  set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

if(NOT EXISTS ${SITE}/icon-512.png OR ${ICONS} IS_NEWER_THAN ${SITE}/icon-512.png)
  execute_process(COMMAND python3 ${ICONS} ${SITE} 192 512 COMMAND_ERROR_IS_FATAL ANY)
endif()

foreach(f ${sources})
  get_filename_component(name ${f} NAME)
  if(name STREQUAL "sw.js" OR name STREQUAL "page.js")
    continue()  # written below
  elseif(name STREQUAL "index.html")
    file(READ ${f} text)
    file(READ ${SOURCE}/page.js script)
    fill_in(script)
    string(FIND "${text}" "<script src=\"page.js\"></script>" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "index.html no longer loads page.js: nothing to inline")
    endif()
    string(REPLACE "<script src=\"page.js\"></script>" "<script>\n${script}</script>" text
                   "${text}")
    file(WRITE ${SITE}/index.html "${text}")
  else()
    file(COPY ${f} DESTINATION ${SITE})
  endif()
endforeach()
file(REMOVE ${SITE}/page.js)  # a site laid out by an earlier build served it separately
if(NOT EXISTS ${SITE}/config.json)
  file(WRITE ${SITE}/config.json "{}\n")
endif()

# Everything the worker keeps: the site's files but itself, the deployment's config.json
# (fetched anew at each start) and the compressed copies.
file(GLOB served RELATIVE ${SITE} ${SITE}/*)
list(FILTER served EXCLUDE REGEX "^(sw\\.js|config\\.json)$|\\.(br|gz)$")
list(SORT served)
set(contents "")
set(listed "\"./\"")
foreach(name ${served})
  file(MD5 ${SITE}/${name} hash)
  string(APPEND contents "${name} ${hash}\n")
  string(APPEND listed ", \"${name}\"")
endforeach()
string(MD5 build_id "${contents}")
file(READ ${SOURCE}/sw.js text)
string(REPLACE "@BUILD_ID@" "${build_id}" text "${text}")
string(REPLACE "@FILES@" "${listed}" text "${text}")
file(WRITE ${SITE}/sw.js "${text}")

# Precompressed copies of what is worth it (the pictures are compressed already), renewed
# when their file changes. Brotli at its best level is what browsers ask for first; gzip
# for the rest.
find_program(BROTLI brotli)
if(NOT BROTLI)
  message(FATAL_ERROR "the site needs the brotli tool (Debian's brotli; scripts/web.sh installs it)")
endif()
file(GLOB compressible ${SITE}/*.js ${SITE}/*.wasm ${SITE}/*.data ${SITE}/*.html ${SITE}/*.json
     ${SITE}/*.webmanifest ${SITE}/*.svg)
foreach(f ${compressible})
  if(NOT EXISTS ${f}.br OR ${f} IS_NEWER_THAN ${f}.br)
    execute_process(COMMAND ${BROTLI} --best --stdout ${f} OUTPUT_FILE ${f}.br
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
  if(NOT EXISTS ${f}.gz OR ${f} IS_NEWER_THAN ${f}.gz)
    execute_process(COMMAND gzip -9 --no-name --stdout ${f} OUTPUT_FILE ${f}.gz
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
