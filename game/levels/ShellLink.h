#pragma once
#include <string>
#include <string_view>

namespace game {

/// The calls the board scene makes into the application shell (ads, rewards, recording, the
/// back key and the host), gathered in one place while the shell is being built.
namespace ShellLink {
/// Asks the ad facade for an interstitial.
void showInterstitial();
/// Sets the pending reward event and asks the ad facade for a reward video.
void showRewardVideo(const std::string& eventName, const std::string& param);
/// Asks the ad facade to hide the banner.
void hideBannerAd();
/// The recording facade's start, stop and share.
void startRecord();
void stopRecord();
void shareRecord();
/// Pushes a back-key entry.
void addEscape(const std::string& name, const std::string& param);
/// Calls a host method with one text argument.
void callHost(const std::string& method, const std::string& arg);
/// The build's channel code.
std::string_view channel();
/// The pending reward event's parameter.
std::string rewardParam();
} // namespace ShellLink

} // namespace game
