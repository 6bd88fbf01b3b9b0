# Modules whose layers the compiler enforces (engine/CMakeLists.txt and game/CMakeLists.txt).
#
# Every folder of engine/ and game/ is a module: a library of its own whose sources are compiled
# from a staged copy of the folder in the build tree, <build>/layers/<tree>-<name>/<tree>/<name>/,
# holding a symbolic link to each of its .h and .cpp files. That staged root is the module's one
# include root, and a module links only the modules it uses. A file of a module therefore finds
# exactly its own headers and those of the modules below it, however an include is spelt:
# `<engine/ui/Button.h>`, `"../ui/Button.h"`, `"engine//ui/Button.h"` and `"./../ui/Button.h"`
# all fail to compile outside ui and the modules above it, because no staged root of the module
# or of what it links holds engine/ui. Includes across modules are written from the top
# (`engine/core/Log.h`); a relative path reaches only the module's own folder.
#
# New files in a module's folder are picked up by the next build (the folder is globbed with
# CONFIGURE_DEPENDS); links to files that are gone are removed.
#
# The include check (cmake/CheckLayers.cmake) runs before a module compiles and names the
# offending line and the rule, a faster and plainer first message than the compiler's; it also
# turns down what no include root can stop: absolute paths and paths that climb out of the tree.

# Where the staged roots live; included once from the top CMakeLists.txt.
set(GM_LAYERS_DIR ${PROJECT_BINARY_DIR}/layers)

# gm_stage_folder(<tree> <name> <staged root var> <staged files var> <files...>)
# Links the files into <build>/layers/<tree>-<name>/<tree>/<name>/ and drops stale links there.
function(gm_stage_folder tree name root_var files_var)
  set(root ${PROJECT_BINARY_DIR}/layers/${tree}-${name})
  set(dir ${root}/${tree}/${name})
  file(MAKE_DIRECTORY ${dir})
  set(wanted "")
  set(staged "")
  foreach(f ${ARGN})
    get_filename_component(n ${f} NAME)
    list(APPEND wanted ${n})
    list(APPEND staged ${dir}/${n})
    set(current "")
    if(IS_SYMLINK ${dir}/${n})
      file(READ_SYMLINK ${dir}/${n} current)
    endif()
    if(NOT current STREQUAL f)
      file(REMOVE ${dir}/${n})
      file(CREATE_LINK ${f} ${dir}/${n} SYMBOLIC)
    endif()
  endforeach()
  file(GLOB present LIST_DIRECTORIES true RELATIVE ${dir} ${dir}/*)
  foreach(n ${present})
    if(NOT n IN_LIST wanted)
      file(REMOVE_RECURSE ${dir}/${n})
    endif()
  endforeach()
  set(${root_var} ${root} PARENT_SCOPE)
  set(${files_var} ${staged} PARENT_SCOPE)
endfunction()

# gm_module(<tree> <name> [USES <modules of the tree>...] [LINKS <targets>...] [LIBS <libraries>...]
#           [EXCLUDE <file names>...] [SOURCE_DIR <folder>] [PROBE])
# Makes the target gm_<tree>_<name> from <tree>/<name>/ (or SOURCE_DIR). USES are modules of
# the same tree (gm_<tree>_<use>), linked publicly; LINKS other targets, linked publicly; LIBS
# third-party libraries, linked privately. EXCLUDE leaves sources out of the target (they stay
# staged, for a target of their own). PROBE makes an object library outside `all` without the
# include check: the layer test compiles its cases against that module's include roots.
function(gm_module tree name)
  cmake_parse_arguments(M "PROBE" "SOURCE_DIR" "USES;LINKS;LIBS;EXCLUDE" ${ARGN})
  if(NOT M_SOURCE_DIR)
    set(M_SOURCE_DIR ${PROJECT_SOURCE_DIR}/${tree}/${name})
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${M_SOURCE_DIR}/*.cpp)
  file(GLOB hdrs CONFIGURE_DEPENDS ${M_SOURCE_DIR}/*.h)
  gm_stage_folder(${tree} ${name} root staged ${srcs} ${hdrs})
  set(compiled "")
  foreach(f ${staged})
    get_filename_component(n ${f} NAME)
    if(n MATCHES "\\.cpp$" AND NOT n IN_LIST M_EXCLUDE)
      list(APPEND compiled ${f})
    endif()
  endforeach()

  set(target gm_${tree}_${name})
  if(M_PROBE)
    add_library(${target} OBJECT EXCLUDE_FROM_ALL ${compiled})
    set(scope PUBLIC)
  elseif(compiled)
    add_library(${target} STATIC ${compiled})
    set(scope PUBLIC)
    target_link_libraries(${target} PRIVATE gm_warnings ${M_LIBS})
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${target} ${scope} ${root})
  foreach(u ${M_USES})
    target_link_libraries(${target} ${scope} gm_${tree}_${u})
  endforeach()
  target_link_libraries(${target} ${scope} ${M_LINKS})
  set_property(GLOBAL APPEND PROPERTY GM_MODULES_${tree} ${name})
  set_property(GLOBAL PROPERTY GM_MODULE_USES_${tree}_${name} "${M_USES}")
  if(M_PROBE)
    return()
  endif()

  # The include check: fails the build, naming the line, when a file of this module includes a
  # header of a module it does not use.
  set(stamp ${PROJECT_BINARY_DIR}/layers/${tree}-${name}.ok)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DTREE=${tree} -DMODULE=${name} "-DUSES=${M_USES}" -DDIR=${M_SOURCE_DIR}
            -DROOT=${PROJECT_SOURCE_DIR} -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
    DEPENDS ${srcs} ${hdrs} ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMENT "Checking the includes of ${tree}/${name}" VERBATIM)
  add_custom_target(${target}_layers DEPENDS ${stamp})
  add_dependencies(${target} ${target}_layers)
endfunction()
