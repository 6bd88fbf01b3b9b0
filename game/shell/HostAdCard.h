#pragma once
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

/// One of the desktop host's stand-in ads, drawn over the game: a dimmed screen with a card
/// that says plainly it stands in for an advertisement, a countdown with a bar, and one button.
/// - Splash: over after kSplashSeconds, or at once with "Skip".
/// - Interstitial: "Close" becomes pressable after kInterstitialCloseAfter seconds.
/// - RewardVideo: earned after kRewardSeconds (the card then closes itself); closing it
///   earlier abandons the video.
/// The card runs `onOver(completed)` once when it ends (completed: waited out, not closed
/// early), then removes itself. Time is the engine's frame time.
class HostAdCard final : public engine::Behaviour {
    GM_COMPONENT(HostAdCard)
public:
    enum class Kind { Splash, Interstitial, RewardVideo };
    using OverFn = std::function<void(bool completed)>;

    static constexpr float kSplashSeconds = 2.0f;
    static constexpr float kInterstitialCloseAfter = 3.0f;
    static constexpr float kRewardSeconds = 5.0f;

    /// Builds a card of that kind under `overlay` (a canvas root) in front of its other children.
    static HostAdCard* open(engine::Transform& overlay, Kind kind, OverFn onOver);

    HostAdCard() = default;
    HostAdCard(Kind kind, OverFn onOver) : kind_(kind), onOver_(std::move(onOver)) {}

    Kind kind() const { return kind_; }
    float elapsed() const { return elapsed_; }
    /// The card's one button ("Skip", "Close" or "Close without reward").
    engine::Button* button() const { return button_.get(); }
    /// What the player pressed: ends the card (not completed).
    void closeByPlayer();
    /// Its host went away: the card ends (not completed); a splash still counts as over.
    void endWithHost();

    const engine::MethodTable& methods() const override;

protected:
    void update() override;

private:
    void build();
    void refresh();
    void finish(bool completed);
    /// Seconds the countdown runs for this kind.
    float countdownSeconds() const;

    Kind kind_ = Kind::Interstitial;
    OverFn onOver_;
    float elapsed_ = 0;
    bool over_ = false;
    int shownSeconds_ = -1;
    engine::Ref<engine::Text> countdown_;
    engine::Ref<engine::Image> barFill_;
    engine::Ref<engine::Button> button_;
};

} // namespace game
