# The game is built as one static library per folder of src/, each allowed to use only the
# layers it names (and what those use in turn). The rule is checked on every build: an
# include that reaches a layer the folder may not use fails the build, in src/ and in the
# folder's tests alike.

set_property(GLOBAL PROPERTY KICK_LAYER_GRAPH "")

# kick_layer(<folder> [DEPENDS <folder>...] [LIBS <target>...] [EXCLUDE <file>...])
function(kick_layer folder)
  cmake_parse_arguments(L "" "" "DEPENDS;LIBS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
  foreach(excluded ${L_EXCLUDE})
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/src/${folder}/${excluded})
  endforeach()
  add_library(kick_${folder} STATIC ${sources})
  target_include_directories(kick_${folder} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  foreach(dependency ${L_DEPENDS})
    target_link_libraries(kick_${folder} PUBLIC kick_${dependency})
  endforeach()
  if(L_LIBS)
    target_link_libraries(kick_${folder} PUBLIC ${L_LIBS})
  endif()
  add_dependencies(kick_${folder} layer_check)
  string(REPLACE ";" " " deps "${L_DEPENDS}")
  set_property(GLOBAL APPEND PROPERTY KICK_LAYER_GRAPH "${folder}: ${deps}")
endfunction()

# The check itself; call once, after every kick_layer.
function(kick_layer_check)
  get_property(graph GLOBAL PROPERTY KICK_LAYER_GRAPH)
  string(REPLACE ";" "\n" graph "${graph}")
  set(graph_file ${CMAKE_BINARY_DIR}/layers.txt)
  file(WRITE ${graph_file} "${graph}\n")
  file(GLOB_RECURSE checked CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/src/*.cpp
       ${PROJECT_SOURCE_DIR}/tests/*.h ${PROJECT_SOURCE_DIR}/tests/*.cpp
       ${PROJECT_SOURCE_DIR}/bench/*.cpp)
  set(stamp ${CMAKE_BINARY_DIR}/layers.checked)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND python3 ${PROJECT_SOURCE_DIR}/scripts/check_layers.py ${graph_file} ${PROJECT_SOURCE_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${checked} ${graph_file} ${PROJECT_SOURCE_DIR}/scripts/check_layers.py
    COMMENT "Checking that every include goes down the layers"
    VERBATIM)
  add_custom_target(layer_check_run DEPENDS ${stamp})
  add_dependencies(layer_check layer_check_run)
endfunction()

add_custom_target(layer_check)
