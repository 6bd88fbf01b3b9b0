#pragma once
#include <string_view>

namespace game {

/// What the build's channel code (Constant::CHANNEL) changes, one question per behaviour.
/// Codes compare exactly and case-sensitively: "apk" is an unknown code, and an unknown code
/// behaves like "WX" everywhere except at start-up, where it goes straight to the main menu
/// like "DY". Each function reads Constant::CHANNEL when called.
class Channel {
public:
    enum class Startup {
        AfterConsent, ///< the consent dialog first, then the host call, switches and splash
        HostAndSwitches, ///< the host call, switches and splash at once
        StraightToMenu, ///< no host call, no switches: straight to the main menu
    };
    enum class Reward {
        HostWhenAdsOn, ///< the host's video when "AD" is "true", else granted at once
        AtOnce, ///< granted at once, no video
        None, ///< nothing: no video, no reward
    };
    enum class BoardWidget {
        ShownBySwitch, ///< shown when its switch says so
        Hidden,
        LeftAsScene, ///< neither shown nor hidden by the game
    };

    /// The consent dialog is shown at start-up until the player agrees ("APK").
    static bool consentUntilAgreed();
    /// The start-up path.
    static Startup startup();
    /// The main menu shows its navigation bar and tells the host its game centre starts ("APK").
    static bool menuNavigationBar();
    /// Quitting from the main menu is the host's exit call ("APK", "GP"); else the quit dialog.
    static bool quitThroughHost();
    /// Level select tells the host when it starts ("APK", "GP").
    static bool levelSelectHostCalls();
    /// Interstitials go to the host when ads are on ("APK"); elsewhere none show.
    static bool interstitialThroughHost();
    /// How a reward request is answered.
    static Reward reward();
    /// The content-feed button of the board scene ("APK": by the switch "SHOW_CPU").
    static BoardWidget contentFeedButton();
    /// The short-video share group of the board scene ("DY": left as the scene has it).
    static BoardWidget shareGroup();

    /// The codes the game knows.
    static constexpr std::string_view APK = "APK", GP = "GP", WX = "WX", DY = "DY", KS = "KS", QQ = "QQ";
    /// The desktop game (the installed program and the Debian package): no code of its own in
    /// the table, so it plays by the rule for any other code: straight to the main menu, no
    /// consent wall, no switches, the quit dialog, no interstitials, rewards granted at once.
    static constexpr std::string_view PC = "PC";
};

} // namespace game
