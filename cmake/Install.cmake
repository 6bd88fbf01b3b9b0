# Installation in the freedesktop layout (program in bin/, data in share/gem-mosaic/, desktop
# entry, icons, AppStream metainfo, manual page) and the Debian package made by CPack.
include(GNUInstallDirs)

set(GM_PRODUCT_NAME "Gem Mosaic" CACHE STRING "The product name players see")
set(GM_APP_ID "org.gemmosaic.game" CACHE STRING "The package identifier (desktop entry, metainfo, icons)")
set(GM_HOMEPAGE "https://gemmosaic.example.org" CACHE STRING "The publisher's page for the game")
set(GM_MAINTAINER "Gem Mosaic developers <games@example.org>" CACHE STRING "Who answers for the package")
set(GM_RELEASE_DATE "2026-12-24" CACHE STRING "Release date of this version (YYYY-MM-DD)")
# The program's file name, its data folder under share/ and under the player's data folder,
# and the Debian package's name.
set(GM_UNIX_NAME gem-mosaic)

target_compile_definitions(gem-mosaic PRIVATE GM_DATA_FOLDER="${GM_UNIX_NAME}")
target_compile_definitions(gem-mosaic-installed PRIVATE GM_DATA_FOLDER="${GM_UNIX_NAME}")

# What is installed is the desktop program (app/installed/gem-mosaic, channel GM_INSTALL_CHANNEL).
# `cmake --install` puts it in bin/ (component "program"); the Debian package takes the
# component "debian" instead, with the program in games/, the copyright file, the changelog
# and the lintian notes. Everything else is shared by both.
install(TARGETS gem-mosaic-installed RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT program)
install(TARGETS gem-mosaic-installed RUNTIME DESTINATION games COMPONENT debian EXCLUDE_FROM_ALL)
# As Debian's own packages are stripped: without the compiler's notes either.
install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/games/${GM_UNIX_NAME}\" COMMAND_ERROR_IS_FATAL ANY)"
  COMPONENT debian EXCLUDE_FROM_ALL)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/${GM_UNIX_NAME}
  PATTERN "README.md" EXCLUDE)
# The texts the build made (Traditional Chinese) go beside the others.
install(DIRECTORY ${GM_GENERATED_ASSETS}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/${GM_UNIX_NAME})

# The release date in the changelog's form ("Thu, 24 Dec 2026 12:00:00 +0000").
execute_process(COMMAND date -u -R -d "${GM_RELEASE_DATE} 12:00"
  OUTPUT_VARIABLE GM_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

# The manual page and the package's changelog, compressed as Debian keeps them.
set(GM_PACKAGING_DIR ${PROJECT_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/packaging/gem-mosaic.6.in ${GM_PACKAGING_DIR}/gem-mosaic.6 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog ${GM_PACKAGING_DIR}/changelog @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/copyright ${GM_PACKAGING_DIR}/copyright @ONLY)
foreach(doc gem-mosaic.6 changelog)
  add_custom_command(OUTPUT ${GM_PACKAGING_DIR}/${doc}.gz
    COMMAND gzip -9 -n -c ${GM_PACKAGING_DIR}/${doc} > ${GM_PACKAGING_DIR}/${doc}.gz
    DEPENDS ${GM_PACKAGING_DIR}/${doc} VERBATIM)
endforeach()
add_custom_target(gm_docs ALL DEPENDS ${GM_PACKAGING_DIR}/gem-mosaic.6.gz ${GM_PACKAGING_DIR}/changelog.gz)
install(FILES ${GM_PACKAGING_DIR}/gem-mosaic.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${GM_PACKAGING_DIR}/copyright ${GM_PACKAGING_DIR}/changelog.gz
  DESTINATION share/doc/${GM_UNIX_NAME} COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/lintian-overrides RENAME ${GM_UNIX_NAME}
  DESTINATION share/lintian/overrides COMPONENT debian EXCLUDE_FROM_ALL)

# Desktop entry and metainfo, with the build's names and version; the metainfo's age rating
# follows the installed program's channel (the desktop game shows no ads and sends nothing).
if(GM_INSTALL_CHANNEL STREQUAL "APK")
  set(GM_OARS_ADVERTISING moderate)
  set(GM_OARS_INFO moderate)
else()
  set(GM_OARS_ADVERTISING none)
  set(GM_OARS_INFO none)
endif()
configure_file(${PROJECT_SOURCE_DIR}/packaging/desktop-entry.in
  ${GM_PACKAGING_DIR}/${GM_APP_ID}.desktop @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/metainfo.xml.in
  ${GM_PACKAGING_DIR}/${GM_APP_ID}.metainfo.xml @ONLY)
install(FILES ${GM_PACKAGING_DIR}/${GM_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${GM_PACKAGING_DIR}/${GM_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Icons, drawn at build time from the game's tile and gem meshes.
add_subdirectory(${PROJECT_SOURCE_DIR}/tools/icon_render ${PROJECT_BINARY_DIR}/tools/icon_render)
set(GM_ICON_SIZES 16 24 32 48 64 128 256 512)
set(GM_ICON_DIR ${PROJECT_BINARY_DIR}/icons/hicolor)
# A game run from the build tree shows the icons drawn here.
target_compile_definitions(gem-mosaic PRIVATE GM_ICON_DIR="${GM_ICON_DIR}")
set(GM_ICON_FILES "")
foreach(size ${GM_ICON_SIZES})
  list(APPEND GM_ICON_FILES ${GM_ICON_DIR}/${size}x${size}/apps/${GM_APP_ID}.png)
endforeach()
string(REPLACE ";" "," GM_ICON_SIZE_LIST "${GM_ICON_SIZES}")
add_custom_command(OUTPUT ${GM_ICON_FILES}
  COMMAND icon_render --out ${GM_ICON_DIR} --name ${GM_APP_ID} --sizes ${GM_ICON_SIZE_LIST}
  DEPENDS icon_render
  COMMENT "Drawing the desktop icons"
  VERBATIM)
add_custom_target(gm_icons ALL DEPENDS ${GM_ICON_FILES})
foreach(size ${GM_ICON_SIZES})
  install(FILES ${GM_ICON_DIR}/${size}x${size}/apps/${GM_APP_ID}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The metainfo's screenshots, made by the installed program offscreen from a fresh save: a
# board half painted and the level select (published at <home page>/screenshots/; copies are
# kept in packaging/screenshots/).
option(GM_SCREENSHOTS "Make the metainfo's screenshots at build time" ON)
if(GM_SCREENSHOTS AND NOT GM_SANITIZE)
  set(GM_SCREENSHOT_DIR ${GM_PACKAGING_DIR}/screenshots)
  set(_gm_shot_env SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null GEM_MOSAIC_ASSETS=${PROJECT_SOURCE_DIR}/assets
    GEM_MOSAIC_DATA_DIR=${GM_SCREENSHOT_DIR}/save LANG=en_US.UTF-8 LANGUAGE=en)
  add_custom_command(OUTPUT ${GM_SCREENSHOT_DIR}/board.png ${GM_SCREENSHOT_DIR}/levels.png
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${GM_SCREENSHOT_DIR}/save
    COMMAND ${CMAKE_COMMAND} -E make_directory ${GM_SCREENSHOT_DIR}/save
    COMMAND ${CMAKE_COMMAND} -E env ${_gm_shot_env} GEM_MOSAIC_PREVIEW_PAINT=0.6
      $<TARGET_FILE:gem-mosaic-installed> --scene level12 --screenshot ${GM_SCREENSHOT_DIR}/board.png
    COMMAND ${CMAKE_COMMAND} -E env ${_gm_shot_env}
      $<TARGET_FILE:gem-mosaic-installed> --scene Level --screenshot ${GM_SCREENSHOT_DIR}/levels.png
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${GM_SCREENSHOT_DIR}/save
    DEPENDS gem-mosaic-installed
    COMMENT "Making the metainfo's screenshots"
    VERBATIM)
  add_custom_target(gm_screenshots ALL DEPENDS ${GM_SCREENSHOT_DIR}/board.png ${GM_SCREENSHOT_DIR}/levels.png)
endif()

# The Debian package: `cpack -G DEB` in any build (scripts/package-deb makes a release build
# for it). It always installs under /usr, the program in /usr/games.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${GM_UNIX_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${GM_PRODUCT_NAME}")
set(CPACK_PACKAGE_CONTACT "${GM_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${GM_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual diamond-painting game")
# Wrapped as the control file shows it (under 80 columns a line).
set(CPACK_PACKAGE_DESCRIPTION "Paint pictures gem by gem: pick a colour number on the palette and drag the
pen over the board, and gems of that colour snap into the matching tiles
until the picture is done. Thirty levels, fourteen bonus pictures, and your
own photos made into boards.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified debian)
# The shared libraries the program links come from dpkg-shlibdeps; what it reads without
# linking is named here: the Latin font, a font with Chinese characters and one with the menu's symbols. The desktop program never opens the
# web request library. xdg-open opens the game's links and folders; Mesa's drivers draw.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-wqy-microhei | fonts-noto-cjk, fonts-symbola")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, libgl1-mesa-dri")
if(NOT GM_INSTALL_CHANNEL STREQUAL "PC")
  # Other channels make web requests: libcurl is opened at run time.
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libcurl4")
endif()
include(CPack)

if(GM_BUILD_TESTS)
  add_test(NAME packaging_desktop_files
    COMMAND ${PROJECT_SOURCE_DIR}/tests/packaging/validate-desktop-files
      ${GM_PACKAGING_DIR}/${GM_APP_ID}.desktop ${GM_PACKAGING_DIR}/${GM_APP_ID}.metainfo.xml)
  set_tests_properties(packaging_desktop_files PROPERTIES SKIP_RETURN_CODE 77)
  add_test(NAME packaging_installed_program
    COMMAND ${PROJECT_SOURCE_DIR}/tests/packaging/installed-program ${PROJECT_BINARY_DIR} ${GM_APP_ID}
      "${GM_PRODUCT_NAME} ${PROJECT_VERSION}" "${GM_ICON_SIZE_LIST}")
  set_tests_properties(packaging_installed_program PROPERTIES SKIP_RETURN_CODE 77
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null")
  # A sanitizer build is never packaged.
  if(NOT GM_SANITIZE)
    add_test(NAME packaging_lintian COMMAND ${PROJECT_SOURCE_DIR}/tests/packaging/lintian-clean ${PROJECT_BINARY_DIR})
    set_tests_properties(packaging_lintian PROPERTIES SKIP_RETURN_CODE 77)
  endif()
endif()
