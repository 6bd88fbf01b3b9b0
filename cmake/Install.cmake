# Installation in the freedesktop layout (program in bin/, data in share/gem-mosaic/, desktop
# entry, icons, AppStream metainfo) and the Debian package made by CPack.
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

install(TARGETS gem-mosaic RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/${GM_UNIX_NAME}
  PATTERN "README.md" EXCLUDE)

# Desktop entry and metainfo, with the build's names and version.
set(GM_PACKAGING_DIR ${PROJECT_BINARY_DIR}/packaging)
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

# The Debian package: cpack -G DEB in a build configured with CMAKE_INSTALL_PREFIX=/usr
# (scripts/package-deb does both).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${GM_UNIX_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${GM_PRODUCT_NAME}")
set(CPACK_PACKAGE_CONTACT "${GM_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${GM_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Casual diamond-painting game")
set(CPACK_PACKAGE_DESCRIPTION "Paint pictures gem by gem: pick a colour number and drag the pen
over the board, and gems of that colour snap into the matching tiles until the picture is
done.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the program links come from dpkg-shlibdeps; what it loads at run time
# without linking is named here: a Mesa EGL/GLES driver, a font with Chinese characters and
# libcurl, which the program opens when it first makes a web request.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl-mesa0 | libegl-vendor, libgl1-mesa-dri, fonts-wqy-microhei | fonts-noto-cjk, libcurl4")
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
endif()
