# The game is built as one static library per layer: a folder of src/ (the engine's parts
# are folders of src/platform/), each allowed to use only the layers it names. A layer on
# a folder that holds other layers (platform) stands for all of them. The rule is checked
# on every build (scripts/check_layers.py): an include that reaches a layer the folder does
# not name fails the build, in src/ and in the folder's tests alike, and so does a named
# layer it never includes, or an include cycle between files of different folders.

set_property(GLOBAL PROPERTY KICK_LAYER_GRAPH "")
set_property(GLOBAL PROPERTY KICK_LAYER_FOLDERS "")

# The target of a layer: kick_<folder>, with a part's slash as an underscore
# (platform/core is kick_platform_core).
function(kick_layer_target folder out)
  string(REPLACE "/" "_" name "kick_${folder}")
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# kick_layer(<folder> [DEPENDS <folder>...] [LIBS <target>...] [EXCLUDE <file>...])
# Declare the layers inside a folder before the folder's own.
function(kick_layer folder)
  cmake_parse_arguments(L "" "" "DEPENDS;LIBS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
  foreach(excluded ${L_EXCLUDE})
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/src/${folder}/${excluded})
  endforeach()
  # Files of a layer inside this folder are that layer's.
  get_property(declared GLOBAL PROPERTY KICK_LAYER_FOLDERS)
  foreach(inner ${declared})
    string(FIND "${inner}" "${folder}/" at)
    if(at EQUAL 0)
      list(FILTER sources EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/src/${inner}/")
    endif()
  endforeach()
  kick_layer_target(${folder} target)
  if(sources)
    add_library(${target} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${target} ${scope} ${PROJECT_SOURCE_DIR}/src)
  foreach(dependency ${L_DEPENDS})
    kick_layer_target(${dependency} dependency_target)
    target_link_libraries(${target} ${scope} ${dependency_target})
  endforeach()
  if(L_LIBS)
    target_link_libraries(${target} ${scope} ${L_LIBS})
  endif()
  add_dependencies(${target} layer_check)
  string(REPLACE ";" " " deps "${L_DEPENDS}")
  set_property(GLOBAL APPEND PROPERTY KICK_LAYER_GRAPH "${folder}: ${deps}")
  set_property(GLOBAL APPEND PROPERTY KICK_LAYER_FOLDERS "${folder}")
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
    COMMENT "Checking that every include follows a declared layer edge"
    VERBATIM)
  add_custom_target(layer_check_run DEPENDS ${stamp})
  add_dependencies(layer_check layer_check_run)
endfunction()

add_custom_target(layer_check)
