/*
 * Decides by channel and stored switch whether a request for an ad goes to the host through DDO,
 * is granted at once or is dropped. Both ways to a reward end in rewardVideoAdComplete, which
 * looks up the bridge's pending event name in a table and sends the matching operation to its
 * receiver. The requester has to set that name before it asks, since a reward granted at once
 * reads it during the same call.
 */
#include "game/shell/AdManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Prefs.h"
#include "game/state/PrefKeys.h"
#include "game/shell/Channel.h"
#include "game/shell/DDO.h"
#include "game/lookup/PersistentInstance.h"

namespace game {

namespace {

// A missing entry counts as on through the default; stored text other than the exact on value
// counts as off.
bool adsOn() { return engine::Prefs::getString(PrefKeys::AD, PrefKeys::on) == PrefKeys::on; }

/// Where each pending event is granted: the receiver object and the by-name operation.
struct Route {
    std::string_view eventName;
    bool onMainCamera; ///< else the scene object `objectName`
    std::string_view objectName;
    std::string_view operation;
};

// Two receivers share the operation name refreshUIAfterAdVideo, so the object decides which screen
// is served. A new event needs a row here, or its reward is only logged.
constexpr Route kRoutes[] = {
    {"UnlockLevel", true, {}, "refreshUIAfterAdVideo"},
    {"UnlockVip", true, {}, "refreshVipAfterAdVideo"},
    {"AutoFill", false, "Canvas", "refreshUIAfterAdVideo"},
    {"AnimalSound", false, "animalSound", "refreshUIAfterAdVideo"},
};

} // namespace

const engine::MethodTable& AdManager::methods() const {
    static const engine::MethodTable table{
        engine::method("showBannerAd", &AdManager::showBannerAd),
        engine::method("hideBannerAd", &AdManager::hideBannerAd),
        engine::method("showInterstitial", &AdManager::showInterstitial),
        engine::method("showAPKInterstitial", &AdManager::showAPKInterstitial),
        engine::method("showRewardVideo", &AdManager::showRewardVideo),
        engine::method("showAPKRewardVideo", &AdManager::showAPKRewardVideo),
        engine::method("rewardVideoAdComplete", &AdManager::rewardVideoAdComplete),
    };
    return table;
}

void AdManager::awake() { PersistentInstance::claim(instance, this); }

void AdManager::showBannerAd() {}

void AdManager::hideBannerAd() {}

void AdManager::showInterstitial() {
    if (Channel::interstitialThroughHost()) showAPKInterstitial();
}

void AdManager::showAPKInterstitial() {
    if (adsOn()) DDO::callAndroid("showFullVideo");
}

void AdManager::showRewardVideo() {
    switch (Channel::reward()) {
        case Channel::Reward::None: return;
        case Channel::Reward::HostWhenAdsOn: showAPKRewardVideo(); return;
        case Channel::Reward::AtOnce:
            // The web page's host has its say even here (it grants at once when the page has none).
            if (DDO::jo && DDO::jo->answersEveryReward()) DDO::callAndroid("showRewardVideo");
            else rewardVideoAdComplete();
            return;
    }
}

void AdManager::showAPKRewardVideo() {
    // Switching ads off does not cost the player the reward: it is granted without a video.
    if (adsOn()) DDO::callAndroid("showRewardVideo");
    else rewardVideoAdComplete();
}

void AdManager::rewardVideoAdComplete() {
    if (!DDO::instance) {
        engine::Log::warning("AdManager: no bridge, so no pending reward to grant");
        return;
    }
    // The name is only read here and not cleared, so it stays pending after the grant.
    const std::string& event = DDO::instance->rewardVideoAd_eventName;
    for (const Route& r : kRoutes) {
        if (event != r.eventName) continue;
        engine::GameObject* receiver = r.onMainCamera ? engine::mainCamera() : engine::find(r.objectName);
        engine::sendMessage(receiver, r.operation);
        return;
    }
    engine::Log::info("AdManager: no reward for the event \"" + event + "\"");
}

} // namespace game
