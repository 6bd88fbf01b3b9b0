/*
 * Stores newly granted charges and plays them as coins flying to a counter. A grant is written to
 * Prefs before anything moves, so the stored count does not depend on a flight finishing. A coin
 * is taken from the pool, laid over its start element, moved into the container and animated,
 * while a separate task updates the label once the flight time is over. start() has to run first,
 * since it builds the pool.
 */
#include "game/effects/CoinManager.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/PropertyAnimator.h"
#include "game/audio/AudioManager.h"
#include "game/state/PrefKeys.h"

namespace game {

namespace {

/// Width × pivot x + left edge, height × pivot y + bottom edge of an element's local rectangle.
glm::vec2 offsetOf(const engine::RectTransform& rt) {
    // A rectangle 100 wide with its left edge at -50 and pivot 0.5 gives 100 * 0.5 - 50 = 0.
    engine::UiRect r = rt.rect();
    return {r.width * rt.pivot().x + r.x, r.height * rt.pivot().y + r.y};
}

} // namespace

void CoinManager::start() {
    if (coinTemplate && animationContainer)
        coinPool = engine::ObjectPool(*coinTemplate, 1, &animationContainer->transform());
}

void CoinManager::PlayFlyCoin(int coin, engine::RectTransform* coinPrizeIcon) {
    const int from = engine::Prefs::getInt(PrefKeys::autoCount, PrefKeys::autoCountDefault);
    engine::Prefs::setInt(PrefKeys::autoCount, from + coin);
    engine::Prefs::save();
    const int to = engine::Prefs::getInt(PrefKeys::autoCount, PrefKeys::autoCountDefault);
    // The list keeps its storage from grant to grant.
    flyList_.assign(coin > 0 ? static_cast<size_t>(coin) : 0, coinPrizeIcon);
    // For a count of zero or less the list is empty and no coin flies, though the new sum is
    // already stored.
    AnimateCoins(from, to, flyList_);
}

void CoinManager::AnimateCoins(int fromCoinAmount, int toCoinAmount,
                               const std::vector<engine::RectTransform*>& fromRects) {
    const size_t n = fromRects.size();
    for (size_t i = 0; i < n; ++i) {
        // Coin i shows the running total: from 3 to 5 with two coins, the first gives 3 + 2 * 1 /
        // 2 = 4 and the second 5. Fractions are cut off by the cast below.
        const float share =
            static_cast<float>(toCoinAmount - fromCoinAmount) * static_cast<float>(i + 1) / static_cast<float>(n);
        // A null start element flies no coin, but its delay slot and its share are still used up.
        if (fromRects[i])
            AnimateCoin(*fromRects[i], delayBetweenCoins * static_cast<float>(i),
                        static_cast<int>(static_cast<float>(fromCoinAmount) + share));
    }
}

void CoinManager::AnimateCoin(engine::RectTransform& start, float startDelay, int setCoinAmountTextTo) {
    engine::GameObject* coin = coinPool.take();
    engine::RectTransform* rt = coin ? engine::RectTransform::of(*coin) : nullptr;
    if (!rt || !animationContainer || !animateTo) return;
    // A pooled coin may still carry animations of an earlier flight, which would compete with the
    // new ones.
    engine::PropertyAnimator::removeAll(*rt);

    // An anchored position is relative to the parent, so the coin joins the start element's parent
    // while the values are copied, and only then moves to the container.
    rt->transform().setParent(start.transform().parent(), false);
    rt->setSizeDelta(start.sizeDelta());
    rt->setLocalScale(start.localScale());
    rt->setAnchoredPosition(start.anchoredPosition());
    rt->transform().setParent(&animationContainer->transform(), true);

    const glm::vec2 target = SwitchToLocalPoint(*animateTo, *animationContainer);
    const glm::vec2 size = animateTo->size();
    const struct {
        engine::UiProperty property;
        float value;
    } moves[] = {{engine::UiProperty::AnchoredX, target.x}, {engine::UiProperty::AnchoredY, target.y},
                 {engine::UiProperty::ScaleX, 1.0f},        {engine::UiProperty::ScaleY, 1.0f},
                 {engine::UiProperty::Width, size.x},       {engine::UiProperty::Height, size.y}};
    for (const auto& m : moves) {
        engine::PropertyAnimation& a = engine::PropertyAnimator::get(*rt, m.property);
        a.target = m.value;
        a.duration = animationDuration;
        a.from.reset();
        PlayAnimation(a, startDelay);
    }
    // The label follows its own timer, not the end of the animations: a flight of 0.5 s with a
    // delay of 0.2 s changes it after 0.7 s.
    startTask(WaitThenSetCoinsText(setCoinAmountTextTo, animationDuration + startDelay));
}

void CoinManager::PlayAnimation(engine::PropertyAnimation& animation, float startDelay) {
    animation.startDelay = startDelay;
    animation.curve = engine::Ease::EaseOut;
    animation.applyStartValueAtPlay = true;
    // The callback captures this, so the manager has to outlive the flight.
    animation.addFinishedCallback([this](engine::RectTransform& coin) { giveBack(coin); });
    animation.play();
}

void CoinManager::giveBack(engine::RectTransform& coin) { coinPool.giveBack(coin.gameObject()); }

engine::Task CoinManager::WaitThenSetCoinsText(int coinAmount, float waitTime) {
    co_await engine::seconds(waitTime);
    SetCoinsText(coinAmount);
}

void CoinManager::SetCoinsText(int coins) {
    if (coinsText) coinsText->setText(std::to_string(coins));
    if (AudioManager* audio = AudioManager::instance.get()) audio->Play("dian");
}

// The two rectangles may have different parents, so the point goes through screen space; the
// source's offset is added before the conversion and the target's subtracted after it.
glm::vec2 CoinManager::SwitchToLocalPoint(const engine::RectTransform& from, const engine::RectTransform& to) {
    const glm::vec2 screen = from.screenPosition() + offsetOf(from);
    return to.screenToLocal(screen) - offsetOf(to);
}

} // namespace game
