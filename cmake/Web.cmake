# The web build (emscripten, `cmake --preset web`): the same targets as cmake/Dependencies.cmake
# gives the desktop build, made from the libraries scripts/web-libs builds from Debian's source
# packages into the build folder (built once, kept there). Emscripten brings OpenAL, WebGL 2 and
# the browser's files; fontconfig and libidn2 have small web back ends of the engine's own
# (engine/platform/web, engine/text/web): the page ships its fonts, and the browser's own URL
# parser turns international host names into ASCII. libcurl is not used on the web.
set(GM_WEB_LIBS ${PROJECT_BINARY_DIR}/web-libs CACHE PATH "Where the web build's libraries are built and kept")
set(GM_WEB_PREFIX ${GM_WEB_LIBS}/prefix)
if(NOT EXISTS ${GM_WEB_LIBS}/stamps/headers)
  message(STATUS "Building the web build's libraries into ${GM_WEB_LIBS} (the first time takes several minutes)")
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/web-libs ${GM_WEB_LIBS} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "scripts/web-libs failed (${rc}); its logs are in ${GM_WEB_LIBS}/logs")
  endif()
endif()

# Threads: the sound bank, the parallel loops and the board's writer keep their threads; the
# page is served cross-origin isolated (COOP/COEP) so that the browser allows shared memory.
# Coroutines hand over by tail calls (symmetric transfer): the browsers of WebGL 2 have them.
set(GM_WEB_COMPILE -pthread -fexceptions -mtail-call)
add_compile_options(${GM_WEB_COMPILE})
add_link_options(${GM_WEB_COMPILE})
# The coroutine types come from std::experimental here (web/compat/coroutine). Warnings that
# only emscripten's clang gives are shown without stopping the build, as in the fuzz build.
target_compile_options(gm_warnings INTERFACE -Wno-deprecated-experimental-coroutine
  -Wno-error=unused-lambda-capture -Wno-error=unused-private-field -Wno-error=potentially-evaluated-expression)
# What this emscripten's libc++ lacks of C++20, for the web build only.
include_directories(SYSTEM ${PROJECT_SOURCE_DIR}/web/compat)
add_compile_options("SHELL:-include ${PROJECT_SOURCE_DIR}/web/compat/WebCompat.h")
include_directories(SYSTEM ${GM_WEB_PREFIX}/include)

function(gm_web_library target)
  cmake_parse_arguments(L "" "" "LIBS;INCLUDES" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(files "")
  foreach(l ${L_LIBS})
    list(APPEND files ${GM_WEB_PREFIX}/lib/${l})
  endforeach()
  target_link_libraries(${target} INTERFACE ${files})
  if(L_INCLUDES)
    target_include_directories(${target} INTERFACE ${L_INCLUDES})
  endif()
endfunction()

set(Threads_FOUND TRUE)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
gm_web_library(SDL2::SDL2 LIBS libSDL2.a INCLUDES ${GM_WEB_PREFIX}/include/SDL2)
gm_web_library(PkgConfig::GLES)
gm_web_library(PkgConfig::EGL)
gm_web_library(glm::glm)
gm_web_library(OpenAL::OpenAL)
target_link_options(OpenAL::OpenAL INTERFACE -lopenal)
gm_web_library(Freetype::Freetype LIBS libfreetype.a libz.a INCLUDES ${GM_WEB_PREFIX}/include/freetype2)
gm_web_library(Fontconfig::Fontconfig)
gm_web_library(PNG::PNG LIBS libpng16.a libz.a)
gm_web_library(JPEG::JPEG LIBS libjpeg.a)
gm_web_library(PkgConfig::HARFBUZZ LIBS libharfbuzz.a libfreetype.a libz.a INCLUDES ${GM_WEB_PREFIX}/include/harfbuzz)
gm_web_library(PkgConfig::ICU LIBS libicui18n.a libicuuc.a)
gm_web_library(SQLite::SQLite3 LIBS libsqlite3.a)
gm_web_library(PkgConfig::IDN2)
gm_web_library(PkgConfig::DBUS)
gm_web_library(nlohmann_json::nlohmann_json)
set(CURL_INCLUDE_DIRS ${GM_WEB_PREFIX}/include)
set(STB_INCLUDE_DIR ${GM_WEB_PREFIX}/include/stb)
# Debian's stb is a compiled library; the web build compiles the parts the engine uses.
add_library(gm_web_stb STATIC ${PROJECT_SOURCE_DIR}/web/StbImplementation.c)
target_include_directories(gm_web_stb PRIVATE ${STB_INCLUDE_DIR})
set(STB_LIBRARY gm_web_stb)
find_program(GM_OPENCC opencc NO_CMAKE_FIND_ROOT_PATH)
if(NOT GM_OPENCC)
  message(FATAL_ERROR "opencc is not installed (scripts/deps installs it): it makes the Traditional Chinese texts")
endif()

# The fonts the page ships (there is no fontconfig in a browser): the Latin face whole, and
# the CJK face cut down to the characters the game's own texts use, plus ASCII.
set(GM_WEB_FONT_DIR ${PROJECT_BINARY_DIR}/web-fonts)
set(GM_WEB_LATIN_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set(GM_WEB_CJK_FONT /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
find_program(GM_PYFTSUBSET pyftsubset NO_CMAKE_FIND_ROOT_PATH)
if(NOT GM_PYFTSUBSET)
  message(FATAL_ERROR "pyftsubset is not installed (scripts/deps --web installs fonttools): it cuts the web build's font")
endif()
# The texts: the translations, and the code's own (language names, the widget gallery's samples).
file(GLOB_RECURSE GM_WEB_TEXTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/i18n/* ${PROJECT_SOURCE_DIR}/engine/*.h
     ${PROJECT_SOURCE_DIR}/engine/*.cpp ${PROJECT_SOURCE_DIR}/game/*.h ${PROJECT_SOURCE_DIR}/game/*.cpp)
add_custom_command(OUTPUT ${GM_WEB_FONT_DIR}/wqy-microhei-web.ttf ${GM_WEB_FONT_DIR}/DejaVuSans.ttf
  COMMAND ${CMAKE_COMMAND} -DPYFTSUBSET=${GM_PYFTSUBSET} -DFONT=${GM_WEB_CJK_FONT} -DLATIN=${GM_WEB_LATIN_FONT}
          "-DTEXTS=${PROJECT_SOURCE_DIR}/assets/i18n;${GM_GENERATED_ASSETS}/i18n;${PROJECT_SOURCE_DIR}/engine;${PROJECT_SOURCE_DIR}/game"
          -DOUT=${GM_WEB_FONT_DIR}
          -P ${PROJECT_SOURCE_DIR}/cmake/WebFont.cmake
  DEPENDS ${GM_WEB_TEXTS} ${GM_TRADITIONAL_OUTPUTS} ${PROJECT_SOURCE_DIR}/cmake/WebFont.cmake
  COMMENT "Cutting the CJK font down to the game's characters for the web" VERBATIM)
add_custom_target(gm_web_fonts DEPENDS ${GM_WEB_FONT_DIR}/wqy-microhei-web.ttf)

# gm_web_program(TARGET): links TARGET as the page's program, with its data packed beside it.
function(gm_web_program target)
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  add_dependencies(${target} gm_web_fonts gm_traditional_chinese)
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sMAXIMUM_MEMORY=2147483648
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    # Threads take a worker from this pool, made before the game starts: the sound bank's three
    # helpers and the saves' writers, with room to spare (a thread beyond it could not start
    # while the main thread waits for it).
    -sPTHREAD_POOL_SIZE=6 -sTOTAL_STACK=1048576 -sDEFAULT_PTHREAD_STACK_SIZE=1048576
    -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -lidbfs.js -sMINIFY_HTML=0
    "SHELL:-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','ENV','ccall']"
    "SHELL:-sEXPORTED_FUNCTIONS=['_main','_malloc','_free','_gm_page_hidden','_gm_dump_scene','_gm_page_text','_gm_page_key','_gm_host_answer']"
    "SHELL:--shell-file ${PROJECT_SOURCE_DIR}/web/shell.html"
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${GM_GENERATED_ASSETS}/i18n@/assets/i18n"
    "SHELL:--preload-file ${GM_WEB_FONT_DIR}@/fonts"
    "SHELL:--preload-file ${GM_WEB_PREFIX}/share/icu@/icu")
  # Packed again when the page, the data or the fonts change.
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/* ${GM_WEB_PREFIX}/share/icu/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/shell.html ${assets}
    ${GM_WEB_FONT_DIR}/wqy-microhei-web.ttf ${GM_TRADITIONAL_OUTPUTS})
endfunction()
