# The layer test (tests/layers/CMakeLists.txt): every spelling of an include the probe module may
# not use must fail to compile against its include roots, and every allowed one must compile;
# the include check (cmake/CheckLayers.cmake) must turn down the same bad ones and pass the
# good ones.
#   cmake -DCXX=<compiler> -DRSP=<include flags> -DTREE=engine|game -DUSES=<uses, comma-separated> -DSTAGE=<staged folder>
#         -DSCRATCH=<folder> -DROOT=<source root> -P CheckLayerProbes.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" USES "${USES}") # given with commas: core,tasks

if(TREE STREQUAL "engine")
  # engine/probe uses core and tasks: ui is above it, the game above the whole engine.
  set(bad [[<engine/ui/Button.h>]] [["engine/ui/Button.h"]] [["../ui/Button.h"]] [["engine//ui/Button.h"]]
          [["engine/./ui/Button.h"]] [["./../ui/Button.h"]] [["../../engine/ui/Button.h"]]
          [["engine/core/../ui/Button.h"]] [[<engine//ui/Button.h>]] [["game/state/PrefKeys.h"]]
          [[<game/state/PrefKeys.h>]] [["../../game/state/PrefKeys.h"]])
  set(good [["engine/core/Log.h"]] [[<engine/core/Log.h>]] [["engine//core/./Log.h"]] [["Probe.h"]]
           [["./Probe.h"]] [["engine/tasks/Task.h"]])
else()
  # game/probe uses state: lookup beside it and every folder above it are out of reach.
  set(bad [[<game/scenes/SceneTable.h>]] [["game/scenes/SceneTable.h"]] [["../scenes/SceneTable.h"]]
          [["game//levels/UI.h"]] [["game/./board/raycastingtoboard.h"]] [["./../lookup/SceneSearch.h"]]
          [[<engine/../game/scenes/SceneTable.h>]] [["game/state/../shell/Splash.h"]])
  set(good [["game/state/PrefKeys.h"]] [[<game/state/Tool.h>]] [["engine/ui/Button.h"]] [["Probe.h"]])
endif()

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
set(failures "")
set(report "")
set(i 0)
foreach(kind bad good)
  foreach(spelling ${${kind}})
    math(EXPR i "${i} + 1")
    # A case file is staged the way a module's source is: a link in the staged folder.
    set(file ${SCRATCH}/case${i}.cpp)
    file(WRITE ${file} "#include ${spelling}\nint layerProbeCase${i}();\n")
    set(staged ${STAGE}/layer-case${i}.cpp)
    file(REMOVE ${staged})
    file(CREATE_LINK ${file} ${staged} SYMBOLIC)
    execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only @${RSP} ${staged}
      RESULT_VARIABLE compiled ERROR_VARIABLE err OUTPUT_QUIET)
    file(REMOVE ${staged})
    execute_process(COMMAND ${CMAKE_COMMAND} -DTREE=${TREE} -DMODULE=probe "-DUSES=${USES}" -DROOT=${ROOT}
                            -DFILES=${file} -P ${ROOT}/cmake/CheckLayers.cmake
      RESULT_VARIABLE checked OUTPUT_QUIET ERROR_QUIET)
    string(REGEX MATCH "[^\n]*(No such file or directory|file not found)[^\n]*" missing "${err}")
    if(kind STREQUAL "bad")
      if(compiled EQUAL 0)
        string(APPEND failures "\n  ${spelling} compiled in ${TREE}/probe")
      elseif(NOT missing)
        string(APPEND failures "\n  ${spelling} failed for another reason than a missing header:\n${err}")
      endif()
      if(checked EQUAL 0)
        string(APPEND failures "\n  ${spelling} passed the include check of ${TREE}/probe")
      endif()
      string(APPEND report "\n  refused  ${spelling}: ${missing}")
    else()
      if(NOT compiled EQUAL 0)
        string(APPEND failures "\n  ${spelling} did not compile in ${TREE}/probe:\n${err}")
      endif()
      if(NOT checked EQUAL 0)
        string(APPEND failures "\n  ${spelling} was turned down by the include check of ${TREE}/probe")
      endif()
      string(APPEND report "\n  allowed  ${spelling}")
    endif()
  endforeach()
endforeach()
message(STATUS "${TREE}/probe (uses ${USES}):${report}")
if(failures)
  message(FATAL_ERROR "The layers of ${TREE} let through or refused the wrong includes:${failures}")
endif()
