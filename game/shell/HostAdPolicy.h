#pragma once
#include <string>
#include <string_view>

namespace game {

/// How the desktop host paces the ads the game asks for, as a real ad service would: the
/// game's requests all arrive, the host decides what it shows.
/// - An interstitial needs kSpacing seconds of play since the session began and since the
///   previous interstitial, and kAfterReward seconds since a reward video ended.
/// - None over the session's first finished picture, and none while the level-complete card
///   has been up for less than kCardSeen seconds.
/// - The sponsor card shows at most once a day.
/// Times are seconds of play on one clock (the engine's time in the game, plain numbers in tests).
class HostAdPolicy {
public:
    static constexpr double kSpacing = 180;
    static constexpr double kAfterReward = 60;
    static constexpr double kCardSeen = 5;

    /// What the host sees in a frame: the time, and whether the level-complete card is up.
    void observe(double now, bool winCardUp);
    /// A reward video ended (waited out or closed early).
    void rewardVideoEnded(double now);
    /// An interstitial was shown.
    void interstitialShown(double now);

    /// Whether an interstitial may show at `now`; when not, `why` (if given) names the rule.
    bool allowsInterstitial(double now, std::string* why = nullptr) const;

    /// Whether the sponsor card may show on `today` (a "YYYY-MM-DD" day) when it last showed
    /// on `lastShownDay` (empty when never).
    static bool allowsSponsor(std::string_view today, std::string_view lastShownDay);
    /// Today's local date as "YYYY-MM-DD".
    static std::string today();

private:
    double lastInterstitial_ = 0;
    double lastReward_ = -kAfterReward;
    bool rewardSeen_ = false;
    bool cardUp_ = false;
    double cardSince_ = 0;
    /// Level-complete cards that have come up this session, the one up now included.
    int cardsSeen_ = 0;
};

} // namespace game
