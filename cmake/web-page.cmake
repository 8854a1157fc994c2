# The game as a page: kickabout.js, .wasm and .data (the fonts) beside the page's own files
# (src/app/web) in build/web/site; the test programs read and write the real files under node.
# Only the fonts the game draws with (DejaVu Sans Bold stands in for Bebas Neue where that
# is missing, which it never is here), and of the body font only the scripts written left
# to right without shaping (Latin, Greek, Cyrillic, Armenian, Georgian) and the common
# signs: the whole font is 0.3 MB of a phone's download, most of it glyphs the game's own
# text never uses and the page cannot shape anyway. Of the miscellaneous symbols (U+2600
# to 26FF, detailed drawings: a sixth of the download's fonts) only those a phone's
# keyboard offers (stars, weather, card suits, notes, faces, the football) are kept.
# Neither font keeps the OpenType layout tables, which only a shaper reads: the kerning
# SDL_ttf applies is the older 'kern' table's, kept (as the native build's fonts have it).
# The game finds each where the native build does.
set(web_body_font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set(web_title_font /usr/share/fonts/opentype/bebas-neue/BebasNeue-Regular.otf)
set(web_body_subset ${CMAKE_BINARY_DIR}/fonts/DejaVuSans.ttf)
set(web_title_subset ${CMAKE_BINARY_DIR}/fonts/BebasNeue-Regular.otf)
set(web_body_unicodes
    "U+0020-007E,U+00A0-024F,U+0300-036F,U+0370-03FF,U+0400-052F,U+0530-058F,U+10A0-10FF,U+1E00-1EFF,U+1F00-1FFF,U+2000-206F,U+2070-209F,U+20A0-20CF,U+2100-214F,U+2150-218F,U+2190-21FF,U+25A0-25FF,U+2600-2606,U+2610-2612,U+2614-2615,U+2639-263C,U+2640-2642,U+2660-266F,U+26A0-26A1,U+26BD-26BE,U+FFFD")
set(web_font_options --legacy-kern --drop-tables+=GPOS,GSUB,GDEF,MATH --notdef-outline
                     --name-IDs=* --name-languages=* --name-legacy)
find_program(PYFTSUBSET pyftsubset REQUIRED)  # Debian's fonttools (scripts/web.sh installs it)
add_custom_command(
  OUTPUT ${web_body_subset} ${web_title_subset}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/fonts
  COMMAND ${PYFTSUBSET} ${web_body_font} --unicodes=${web_body_unicodes} ${web_font_options}
          --output-file=${web_body_subset}
  COMMAND ${PYFTSUBSET} ${web_title_font} --unicodes=* --glyphs=* ${web_font_options}
          --output-file=${web_title_subset}
  DEPENDS ${web_body_font} ${web_title_font}
  COMMENT "The fonts' glyphs and tables the page keeps"
  VERBATIM)
add_custom_target(web_fonts DEPENDS ${web_body_subset} ${web_title_subset})
add_dependencies(kickabout web_fonts)
set(web_fonts ${web_body_subset}@${web_body_font} ${web_title_subset}@${web_title_font})
set(web_site ${CMAKE_BINARY_DIR}/site)
set(web_page_options
    -lidbfs.js -lhtml5
    # The page holds the start until the saves are read back from IndexedDB.
    -sEXPORTED_RUNTIME_METHODS=FS,ccall,addRunDependency,removeRunDependency
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_kickabout_web_visibility,_kickabout_web_find,_kickabout_web_edit,_kickabout_web_key,_kickabout_web_targets,_kickabout_web_label)
set(web_node_files ${PROJECT_SOURCE_DIR}/src/app/node/locate_files.js)
list(APPEND web_page_options "SHELL:--extern-pre-js ${web_node_files}")
foreach(font ${web_fonts})
  list(APPEND web_page_options "SHELL:--preload-file ${font}")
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
set_property(TARGET kickabout APPEND PROPERTY LINK_DEPENDS ${web_page_files} ${web_node_files}
                                                    ${web_body_subset} ${web_title_subset})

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

# The browser's main loop leaves run_game (never to return: the passes go on using its
# locals) by a JavaScript exception thrown up through main. WebAssembly's exceptions would
# run the destructors of every frame it passes, and the first pass would find the game
# gone; these frames are compiled as if nothing threw (no cleanups; their try blocks, the
# engine's inline ones, compile to nothing), so it passes them untouched. Nothing else
# belongs in these files: app/web_questions.cpp keeps the page's questions apart.
set_source_files_properties(
  ${PROJECT_SOURCE_DIR}/src/app/main.cpp ${PROJECT_SOURCE_DIR}/src/app/game_loop.cpp
  ${PROJECT_SOURCE_DIR}/src/app/browser_loop.cpp
  DIRECTORY ${PROJECT_SOURCE_DIR}/src
  PROPERTIES COMPILE_OPTIONS -fignore-exceptions)

# Code that runs once, at a start or as a screen opens (the command line and the config,
# the scenes' and screens' construction, the menus, the store, the promoted games' feed),
# is compiled for size: it is a third of the game's code in the download, and none of it
# is in a frame's work. The match, the physics, the drawing and the sound synthesis stay
# at -O2.
file(GLOB web_once_sources CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/src/content/scenes/*.cpp ${PROJECT_SOURCE_DIR}/src/content/screens/*.cpp
     ${PROJECT_SOURCE_DIR}/src/content/content.cpp ${PROJECT_SOURCE_DIR}/src/menus/*.cpp
     ${PROJECT_SOURCE_DIR}/src/ads/*.cpp ${PROJECT_SOURCE_DIR}/src/platform/ads/*.cpp
     ${PROJECT_SOURCE_DIR}/src/platform/store/*.cpp ${PROJECT_SOURCE_DIR}/src/progress/*.cpp)
foreach(name options config config_in_force progress_report sim render_bench event_file
             run_context bench_rounds quick_match data_files window_memory)
  list(APPEND web_once_sources ${PROJECT_SOURCE_DIR}/src/app/${name}.cpp)
endforeach()
set_property(SOURCE ${web_once_sources} DIRECTORY ${PROJECT_SOURCE_DIR}/src APPEND
             PROPERTY COMPILE_OPTIONS -Oz)
