#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace game {

/// The one way the game asks for ads. Per channel and the stored switch "AD" it has the host
/// show an interstitial or a reward video, grants a reward at once, or does nothing. An
/// earned reward is routed by the bridge's pending event name to the screen that asked for
/// it. A persistent single instance on the object "AdManager" (the host calls back there).
class AdManager final : public engine::Behaviour {
    GM_COMPONENT(AdManager)
public:
    /// The one live instance.
    static inline engine::Ref<AdManager> instance;
    /// The object the host's callbacks address.
    static constexpr const char* kObjectName = "AdManager";

    /// Hooks for a banner service; no effect on any channel.
    void showBannerAd();
    void hideBannerAd();
    /// An interstitial: the host's on "APK" with ads on, otherwise nothing. No callback follows.
    void showInterstitial();
    /// "APK": the host's interstitial when "AD" is exactly "true".
    void showAPKInterstitial();
    /// A reward video: through the host, granted at once, or nothing, by channel. A reward
    /// granted at once runs before this returns (inside the requester's handler).
    void showRewardVideo();
    /// "APK": the host's video when "AD" is exactly "true", else the reward at once.
    void showAPKRewardVideo();
    /// Routes the pending reward event to its receiver in the current scene; each call grants
    /// again. The host calls it by name when a video has earned its reward.
    void rewardVideoAdComplete();

    const engine::MethodTable& methods() const override;

protected:
    void awake() override;
};

} // namespace game
