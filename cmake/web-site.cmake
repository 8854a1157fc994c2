# Copies the page's files next to the game and names the service worker's cache after this
# build's wasm, so that a new build replaces what an installed page keeps offline.
# cmake -DSOURCE=src/app/web -DSITE=build/web/site -DICONS=scripts/web_icon.py -P web-site.cmake
file(GLOB files ${SOURCE}/*)
file(MD5 ${SITE}/kickabout.wasm wasm_hash)
file(SIZE ${SITE}/kickabout.wasm wasm_size)
file(SIZE ${SITE}/kickabout.data data_size)
foreach(f ${files})
  get_filename_component(name ${f} NAME)
  if(name MATCHES "\\.(js|html|json|webmanifest)$")
    file(READ ${f} text)
    string(REPLACE "@BUILD_ID@" "${wasm_hash}" text "${text}")
    string(REPLACE "@WASM_SIZE@" "${wasm_size}" text "${text}")
    string(REPLACE "@DATA_SIZE@" "${data_size}" text "${text}")
    file(WRITE ${SITE}/${name} "${text}")
  else()
    file(COPY ${f} DESTINATION ${SITE})
  endif()
endforeach()

if(NOT EXISTS ${SITE}/icon-512.png OR ${ICONS} IS_NEWER_THAN ${SITE}/icon-512.png)
  execute_process(COMMAND python3 ${ICONS} ${SITE} 192 512 COMMAND_ERROR_IS_FATAL ANY)
endif()
