# Build settings of the game, compiled into game::Constant. Override any of them at configure
# time, e.g. `cmake --preset release -DGM_CHANNEL=GP`.
set(GM_CHANNEL "APK" CACHE STRING "Channel code of the program built here (APK, GP, WX, DY, KS, QQ, PC)")
# The program that `cmake --install` and the Debian package ship: "PC", the desktop game.
set(GM_INSTALL_CHANNEL "PC" CACHE STRING "Channel code of the installed program")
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

# Each value becomes a NUL-terminated char array, so no text (legal texts included) needs
# escaping and none sits in a source file as one giant literal.
function(_gm_char_array out name text)
  string(HEX "${text}" hex)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  set(${out} "${${out}}inline constexpr char ${name}[] = {${bytes}'\\0'};\n" PARENT_SCOPE)
endfunction()

# gm_channel_constants(TARGET CHANNEL): a library of game::Constant with the build settings
# above and the channel code CHANNEL.
function(gm_channel_constants target channel)
  set(generated_dir ${CMAKE_CURRENT_BINARY_DIR}/generated/${target})
  set(GM_CHANNEL "${channel}")
  set(values "// Generated from the build settings by game/shell/Constant.cmake; do not edit.\n#pragma once\n\nnamespace game::constant_values {\n\n")
  foreach(var CHANNEL PRODUCT_NAME PACKAGE_IDENTIFIER VERSION COMPANY EMAIL ADDRESS APP_SERVER_URL
              BYTEDANCE_AD_BANNER_SID BYTEDANCE_AD_INTER_SID BYTEDANCE_AD_REWARDVIDEO_SID
              KS_AD_INTER_SID KS_AD_REWARDVIDEO_SID)
    _gm_char_array(values ${var} "${GM_${var}}")
  endforeach()
  # The Chinese and English legal texts, from the per-language files the game ships.
  foreach(doc yonghuxieyi yingsi yonghuxieyi_en yingsi_en)
    string(REGEX REPLACE "_en$" "" doc_name "${doc}")
    set(doc_lang zh-CN)
    if(doc MATCHES "_en$")
      set(doc_lang en)
    endif()
    set(doc_file ${PROJECT_SOURCE_DIR}/assets/i18n/legal/${doc_lang}/${doc_name}.txt)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${doc_file})
    file(READ ${doc_file} text)
    string(CONFIGURE "${text}" text @ONLY)
    string(REGEX REPLACE "\n+$" "" text "${text}")
    _gm_char_array(values ${doc} "${text}")
  endforeach()
  string(APPEND values "\n} // namespace game::constant_values\n")
  file(CONFIGURE OUTPUT ${generated_dir}/game/shell/ConstantValues.h CONTENT "${values}" @ONLY)
  # Compiled from the shell's staged folder, like the shell's other files (cmake/Layers.cmake).
  add_library(${target} STATIC ${GM_LAYERS_DIR}/game-shell/game/shell/Constant.cpp)
  target_include_directories(${target} PRIVATE ${generated_dir} ${GM_LAYERS_DIR}/game-shell)
  target_link_libraries(${target} PRIVATE gm_warnings)
endfunction()
