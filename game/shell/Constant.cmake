# Build settings of the game, compiled into game::Constant. Override any of them at configure
# time, e.g. `cmake --preset release -DGM_CHANNEL=GP`.
set(GM_CHANNEL "APK" CACHE STRING "Distribution channel code (APK, GP, WX, DY, KS, QQ)")
set(GM_PRODUCT_NAME "Gem Mosaic" CACHE STRING "Product name shown to players")
set(GM_PACKAGE_IDENTIFIER "org.gemmosaic.game" CACHE STRING "Package identifier")
set(GM_VERSION "${PROJECT_VERSION}" CACHE STRING "Version text")
set(GM_COMPANY "Gem Mosaic Example Studio" CACHE STRING "Publisher's company name")
set(GM_EMAIL "support@gemmosaic.example.org" CACHE STRING "Publisher's contact e-mail")
set(GM_ADDRESS "1 Example Road, Example City, example.org" CACHE STRING "Publisher's postal address")
set(GM_APP_SERVER_URL "https://switches.gemmosaic.example.org/api/getVersionCode.html"
    CACHE STRING "Remote switch endpoint")
set(GM_BYTEDANCE_AD_BANNER_SID "0exampleadbanner01" CACHE STRING "DY channel banner ad unit")
set(GM_BYTEDANCE_AD_INTER_SID "0exampleadinter002" CACHE STRING "DY channel interstitial ad unit")
set(GM_BYTEDANCE_AD_REWARDVIDEO_SID "0examplereward0003" CACHE STRING "DY channel reward-video ad unit")
set(GM_KS_AD_INTER_SID "1000000001_01" CACHE STRING "KS channel interstitial ad slot")
set(GM_KS_AD_REWARDVIDEO_SID "1000000001_02" CACHE STRING "KS channel reward-video ad slot")

set(_gm_shell_dir ${CMAKE_CURRENT_LIST_DIR})
set(_gm_generated ${CMAKE_CURRENT_BINARY_DIR}/generated/game/shell/ConstantValues.h)

# Each value becomes a NUL-terminated char array, so no text (legal texts included) needs
# escaping and none sits in a source file as one giant literal.
function(_gm_char_array out name text)
  string(HEX "${text}" hex)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  set(${out} "${${out}}inline constexpr char ${name}[] = {${bytes}'\\0'};\n" PARENT_SCOPE)
endfunction()

set(_gm_values "// Generated from the build settings by game/shell/Constant.cmake; do not edit.\n#pragma once\n\nnamespace game::constant_values {\n\n")
foreach(var CHANNEL PRODUCT_NAME PACKAGE_IDENTIFIER VERSION COMPANY EMAIL ADDRESS APP_SERVER_URL
            BYTEDANCE_AD_BANNER_SID BYTEDANCE_AD_INTER_SID BYTEDANCE_AD_REWARDVIDEO_SID
            KS_AD_INTER_SID KS_AD_REWARDVIDEO_SID)
  _gm_char_array(_gm_values ${var} "${GM_${var}}")
endforeach()
foreach(doc yonghuxieyi yingsi yonghuxieyi_en yingsi_en)
  set(_gm_doc_file ${_gm_shell_dir}/legal/${doc}.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_gm_doc_file})
  file(READ ${_gm_doc_file} _gm_doc)
  string(CONFIGURE "${_gm_doc}" _gm_doc @ONLY)
  string(REGEX REPLACE "\n+$" "" _gm_doc "${_gm_doc}")
  _gm_char_array(_gm_values ${doc} "${_gm_doc}")
endforeach()
string(APPEND _gm_values "\n} // namespace game::constant_values\n")
file(CONFIGURE OUTPUT ${_gm_generated} CONTENT "${_gm_values}" @ONLY)
target_include_directories(gm_game PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/generated)
