#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/tasks/Task.h"
#include "engine/ui/ObjectPool.h"
#include "engine/ui/PropertyAnimation.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/effects/SingletonComponent.h"

namespace game {

/// Grants auto-fill charges and shows them flying: the charges are stored at once, then one
/// coin per charge flies from a start element to the charge counter, and as each lands the
/// counter shows the count reached so far with the sound "dian". Coins come from a pool.
class CoinManager final : public SingletonComponent<CoinManager> {
    GM_COMPONENT(CoinManager)
public:
    static constexpr const char* kSingletonName = "CoinManager";

    /// The charge counter's label.
    engine::Ref<engine::Text> coinsText;
    /// What the coins fly to (the counter's icon); its size is the coins' final size.
    engine::Ref<engine::RectTransform> animateTo;
    /// The rectangle the coins fly in; idle coins wait in it, hidden.
    engine::Ref<engine::RectTransform> animationContainer;
    /// The coin picture that is copied.
    engine::Ref<engine::GameObject> coinTemplate;
    /// Seconds of each coin's flight, and between the starts of two coins.
    float animationDuration = 0;
    float delayBetweenCoins = 0;
    /// The coins, made at start-up.
    engine::ObjectPool coinPool;

    /// Adds `coin` charges to the stored count (saved at once), then flies that many coins
    /// from `coinPrizeIcon` to the counter.
    void PlayFlyCoin(int coin, engine::RectTransform* coinPrizeIcon);
    /// Flies one coin per start element; coin i sets the label to its share of the way from
    /// `fromCoinAmount` to `toCoinAmount` when it lands.
    void AnimateCoins(int fromCoinAmount, int toCoinAmount, const std::vector<engine::RectTransform*>& fromRects);
    /// Flies one coin from `start` after `startDelay`; it sets the label to `setCoinAmountTextTo`.
    void AnimateCoin(engine::RectTransform& start, float startDelay, int setCoinAmountTextTo);
    /// Starts one property animation of a coin after `startDelay`, easing out; its end puts
    /// the coin back in the pool.
    void PlayAnimation(engine::PropertyAnimation& animation, float startDelay);
    /// Waits `waitTime`, then sets the label.
    engine::Task WaitThenSetCoinsText(int coinAmount, float waitTime);
    /// Shows `coins` on the label and plays "dian".
    void SetCoinsText(int coins);
    /// The position of `from` in the local coordinates of `to`.
    static glm::vec2 SwitchToLocalPoint(const engine::RectTransform& from, const engine::RectTransform& to);

protected:
    void start() override;

private:
    void giveBack(engine::RectTransform& coin);

    /// The start elements of the grant being flown.
    std::vector<engine::RectTransform*> flyList_;
};

} // namespace game
