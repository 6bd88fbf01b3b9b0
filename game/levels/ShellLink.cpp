/*
 * Answers the board scene's shell calls by logging the request or doing nothing. The only state is
 * the parameter of the latest reward video request, which showRewardVideo stores and rewardParam
 * returns.
 */
#include "game/levels/ShellLink.h"

#include "engine/core/Log.h"

namespace game::ShellLink {

namespace {
// Empty until the first request; a later one overwrites it, and reading it does not clear it.
std::string pendingParam;
}

void showInterstitial() { engine::Log::info("ShellLink: interstitial requested"); }
void showRewardVideo(const std::string& eventName, const std::string& param) {
    pendingParam = param;
    engine::Log::info("ShellLink: reward video requested for " + eventName + " " + param);
}
void hideBannerAd() {}
void startRecord() {}
void stopRecord() {}
void shareRecord() {}
void addEscape(const std::string&, const std::string&) {}
void callHost(const std::string& method, const std::string& arg) {
    engine::Log::info("ShellLink: host call " + method + "(" + arg + ")");
}
std::string_view channel() { return "APK"; }
std::string rewardParam() { return pendingParam; }

} // namespace game::ShellLink
