# The game as a page: kickabout.js, .wasm and .data (the fonts) beside the page's own files
# (src/app/web) in build/web/site; the test programs read and write the real files under node.
# Only the fonts the game draws with: DejaVu Sans Bold stands in for Bebas Neue where that
# is missing, which it never is here.
set(web_fonts
    /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
    /usr/share/fonts/opentype/bebas-neue/BebasNeue-Regular.otf)
set(web_site ${CMAKE_BINARY_DIR}/site)
set(web_page_options
    -lidbfs.js -lhtml5
    # The page holds the start until the saves are read back from IndexedDB.
    -sEXPORTED_RUNTIME_METHODS=FS,ccall,addRunDependency,removeRunDependency
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_kickabout_web_visibility,_kickabout_web_find,_kickabout_web_edit,_kickabout_web_key,_kickabout_web_targets,_kickabout_web_label)
foreach(font ${web_fonts})
  list(APPEND web_page_options "SHELL:--preload-file ${font}@${font}")
endforeach()
target_link_options(kickabout PRIVATE ${web_page_options})
set_target_properties(kickabout PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${web_site})

file(GLOB web_page_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/app/web/*)
add_custom_target(
  web_site ALL
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/src/app/web -DSITE=${web_site}
          -DICONS=${PROJECT_SOURCE_DIR}/scripts/web_icon.py
          -P ${PROJECT_SOURCE_DIR}/cmake/web-site.cmake
  DEPENDS kickabout ${web_page_files} ${PROJECT_SOURCE_DIR}/cmake/web-site.cmake
  COMMENT "The page's files, with the service worker's cache named after what it serves"
  VERBATIM)
set_property(TARGET kickabout APPEND PROPERTY LINK_DEPENDS ${web_page_files})

if(KICKABOUT_TESTS)
  get_property(test_programs DIRECTORY tests PROPERTY BUILDSYSTEM_TARGETS)
  foreach(program ${test_programs})
    get_target_property(type ${program} TYPE)
    if(type STREQUAL "EXECUTABLE")
      # Tests that start other processes link, but scripts/web.sh leaves them out (they
      # would stop at the first call with a message naming the missing function).
      target_link_options(${program} PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1
                          -sERROR_ON_UNDEFINED_SYMBOLS=0 -Wno-undefined)
    endif()
  endforeach()
endif()
