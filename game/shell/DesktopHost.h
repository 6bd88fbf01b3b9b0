#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/platform/HostBridge.h"

namespace engine {
class GameObject;
}

namespace game {

class HostAdCard;
class HostAdPolicy;
class HostQuitCard;

/// The phone host's part played inside the desktop window (the host `./play` uses). Its ads
/// are cards of our own UI on an overlay in front of every scene (HostAdCard):
/// - "showSplash": a 2-second sponsor card with "Skip", at most once a day (the day is kept in
///   the preference store), then goToHomeSence on the main camera that was current when the
///   splash was asked for (the start-up scene's), whether the card showed or not;
/// - "showFullVideo": an interstitial card that can be closed after 3 seconds, when the ad
///   policy allows one (HostAdPolicy); otherwise a log line says why none showed;
/// - "showRewardVideo": a reward card with a 5-second countdown; waiting it out calls
///   rewardVideoAdComplete on the AdManager object, closing it early grants nothing;
/// - "kan": opens the page address in the system browser (AppFacilities::openUrl);
/// - "doGameCenterExit": asks "Quit Gem Mosaic?" first (HostQuitCard); "Quit" leaves the game
///   as a phone host would (progress saved, window closed, exit code 0); a second request
///   while the question is up answers it with "Stay";
/// - any other call is logged at info level.
/// Callbacks go through HostCallbackQueue: in a later frame, skipped when their object is gone.
class DesktopHost final : public engine::HostBridge {
public:
    /// The preference key holding the day the sponsor card last showed ("YYYY-MM-DD").
    static constexpr const char* kSponsorDayKey = "host.sponsorDay";
    /// The overlay canvas's object name and drawing order (in front of every scene's canvas).
    static constexpr const char* kOverlayName = "HostOverlay";
    static constexpr int kOverlayOrder = 1000;

    /// Registers this host under the build's host class name (package identifier followed
    /// by ".AndroidActivity"), for the bridge to make when it wakes.
    static void install();

    DesktopHost();
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    void call(const std::string& method, const std::vector<std::string>& args) override;

    /// The newest card still showing, or null.
    HostAdCard* openCard() const;
    /// The exit question while it is up, or null.
    HostQuitCard* quitCard() const;

private:
    engine::GameObject* overlay();
    /// The newest card of kind T on the overlay that is not going, or null.
    template <class T>
    T* newest() const;
    void showSplash();
    void showInterstitial();
    void askToQuit();

    std::shared_ptr<HostAdPolicy> policy_;
    engine::Ref<engine::GameObject> overlay_;
};

} // namespace game
