/*
 * Decides from recorded play times whether an ad may show. observe() has to run regularly, because
 * the card rules use the state it last stored; the other notifications store the times that the
 * spacing rules measure from.
 */
#include "game/shell/HostAdPolicy.h"

#include <ctime>

namespace game {

void HostAdPolicy::observe(double now, bool winCardUp) {
    // Counts only the change from hidden to shown, so a card that stays up for many frames is one
    // card with one start time.
    if (winCardUp && !cardUp_) {
        cardSince_ = now;
        ++cardsSeen_;
    }
    cardUp_ = winCardUp;
}

void HostAdPolicy::rewardVideoEnded(double now) {
    lastReward_ = now;
    rewardSeen_ = true;
}

void HostAdPolicy::interstitialShown(double now) { lastInterstitial_ = now; }

bool HostAdPolicy::allowsInterstitial(double now, std::string* why) const {
    auto refuse = [why](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (cardUp_ && cardsSeen_ == 1) return refuse("the session's first finished picture");
    if (cardUp_ && now - cardSince_ < kCardSeen) return refuse("the level-complete card has just opened");
    if (rewardSeen_ && now - lastReward_ < kAfterReward) return refuse("a reward video ended less than a minute ago");
    // The stored time starts at 0, so the first 180 seconds are refused too.
    if (now - lastInterstitial_ < kSpacing) return refuse("less than three minutes of play since the last one");
    return true;
}

bool HostAdPolicy::allowsSponsor(std::string_view today, std::string_view lastShownDay) {
    return today.empty() || today != lastShownDay;
}

std::string HostAdPolicy::today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return {};
    char day[16];
    std::strftime(day, sizeof day, "%Y-%m-%d", &local);
    return day;
}

} // namespace game
