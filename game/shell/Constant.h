#pragma once
#include <string_view>

namespace game {

class ChannelForTest;

/// The settings fixed when the game is built (CMake cache variables GM_CHANNEL, GM_APP_SERVER_URL,
/// the ad unit identifiers, the product and publisher details; the Chinese and English legal
/// texts come from assets/i18n/legal/). Nothing writes them at run time; every screen reads them directly.
/// All are valid before main() runs.
class Constant {
public:
    /// The distribution channel ("APK" in the standard build); compared exactly. What each
    /// code changes is listed in Channel.
    static const std::string_view& CHANNEL;
    /// Banner, interstitial and reward-video ad units of the "DY" channel's ad service.
    static const std::string_view BYTEDANCE_AD_BANNER_SID;
    static const std::string_view BYTEDANCE_AD_INTER_SID;
    static const std::string_view BYTEDANCE_AD_REWARDVIDEO_SID;
    /// Interstitial and reward-video ad slots of the "KS" channel.
    static const std::string_view KS_AD_INTER_SID;
    static const std::string_view KS_AD_REWARDVIDEO_SID;
    /// The remote switch endpoint (its last path segment is "getVersionCode.html").
    static const std::string_view APP_SERVER_URL;
    /// The user agreement (rich text, Chinese).
    static const std::string_view yonghuxieyi;
    /// The privacy policy (rich text, Chinese) with one "$$$$$$$" for the product name.
    static const std::string_view yingsi;
    /// The user agreement in English.
    static const std::string_view yonghuxieyi_en;
    /// The privacy policy in English, with two "$$$$$$$".
    static const std::string_view yingsi_en;

    /// The product name ("Gem Mosaic"), package identifier and version text of this build.
    static const std::string_view PRODUCT_NAME;
    static const std::string_view PACKAGE_IDENTIFIER;
    static const std::string_view VERSION;
    /// The publisher's company name, contact e-mail and postal address.
    static const std::string_view COMPANY;
    static const std::string_view EMAIL;
    static const std::string_view ADDRESS;

    /// The placeholder of the legal texts that stands for the product name.
    static constexpr std::string_view kProductNamePlaceholder = "$$$$$$$";

private:
    friend class ChannelForTest;
    /// What CHANNEL reads: the compiled code, and only in tests ever anything else.
    static std::string_view channel_;
};

} // namespace game
