#include "game/shell/HostAdCard.h"

#include "game/scenes/GameTheme.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTheme.h"

namespace game {

namespace {

using engine::HorizontalAlign;
using engine::UiFactory;

constexpr float kCardWidth = 600;
constexpr float kCardHeight = 820;
constexpr float kInset = 28;
constexpr float kInner = kCardWidth - 2 * kInset;
constexpr float kBarTop = 662;

const engine::UiTheme& theme() { return GameTheme::get(); }

/// Puts an element's top-left corner at (x, y) from its parent's top-left corner (y down).
void at(engine::Component* c, float x, float y, float w, float h) { UiFactory::rect(c)->place({0, 1}, {x, -y}, {w, h}); }

engine::Text* label(engine::Transform* parent, const char* name, const std::string& key, float size, glm::vec4 color,
                    HorizontalAlign align = HorizontalAlign::Left) {
    engine::Text* t = UiFactory::label(parent, name, "", size, color, align);
    if (!key.empty()) t->gameObject()->addComponent<engine::LocalizedText>(key);
    return t;
}

engine::Text* buttonLabel(engine::Button* b) {
    return b->gameObject()->transform().find("Text")->gameObject()->getComponent<engine::Text>();
}

std::string withSeconds(std::string_view key, int seconds) {
    std::string text = engine::Localization::text(key);
    if (size_t at = text.find("{n}"); at != std::string::npos) text.replace(at, 3, std::to_string(seconds));
    return text;
}

} // namespace

HostAdCard* HostAdCard::open(engine::Transform& overlay, Kind kind, OverFn onOver) {
    engine::GameObject* root = UiFactory::object(&overlay, "HostAdCard");
    UiFactory::rect(root)->stretch();
    auto* card = root->addComponent<HostAdCard>(kind, std::move(onOver));
    card->build();
    card->refresh();
    return card;
}

float HostAdCard::countdownSeconds() const {
    switch (kind_) {
    case Kind::Splash: return kSplashSeconds;
    case Kind::Interstitial: return kInterstitialCloseAfter;
    case Kind::RewardVideo: return kRewardSeconds;
    }
    return 0;
}

void HostAdCard::build() {
    engine::Transform* root = &gameObject()->transform();
    // The dimmed game behind takes no presses while the card is up.
    engine::Image* dim = UiFactory::image(root, "Dim", {0.12f, 0.07f, 0.2f, 0.74f});
    UiFactory::rect(dim)->stretch();

    engine::Image* card = UiFactory::panel(root, "Card");
    UiFactory::rect(card)->place({0.5f, 0.5f}, {0, 0}, {kCardWidth, kCardHeight});
    engine::Transform* c = &card->transform();

    // The "video" area: the game's violet-to-pink gradient with soft bubbles.
    engine::Image* screen = UiFactory::image(c, "Screen", theme().secondary, 24);
    screen->setGradient({1.0f, 1.0f, 1.0f, 1.0f}, {2.06f, 1.16f, 0.545f, 1.0f});
    screen->setRaycastTarget(false);
    at(screen, kInset, kInset, kInner, 330);
    const glm::vec3 bubbles[] = {{470, 60, 80}, {520, 260, 46}, {60, 280, 60}, {140, 40, 28}};
    for (const auto& b : bubbles) {
        engine::Image* bubble = UiFactory::image(&screen->transform(), "Bubble", {1, 1, 1, 0.13f}, b.z);
        bubble->setRaycastTarget(false);
        at(bubble, b.x - b.z, b.y - b.z, 2 * b.z, 2 * b.z);
    }
    engine::Image* badge = UiFactory::image(&screen->transform(), "AdBadge", theme().accent, 20);
    badge->setRaycastTarget(false);
    at(badge, 18, 18, 84, 40);
    engine::Text* badgeText = label(&badge->transform(), "Text", "host.ad", 24, theme().text, HorizontalAlign::Center);
    badgeText->setBold(true);
    UiFactory::rect(badgeText)->stretch();
    engine::Text* caption = label(&screen->transform(), "Caption", "host.screen", 46, theme().onColor, HorizontalAlign::Center);
    caption->setBold(true);
    at(caption, 0, 118, kInner, 64);
    engine::Text* sponsor = label(&screen->transform(), "Sponsor", "host.sponsor", 26, {1, 1, 1, 0.88f}, HorizontalAlign::Center);
    at(sponsor, 0, 190, kInner, 40);

    const char* titleKey = kind_ == Kind::Splash         ? "host.splash.title"
                           : kind_ == Kind::Interstitial ? "host.interstitial.title"
                                                         : "host.reward.title";
    engine::Text* title = label(c, "Title", titleKey, 38, theme().text);
    title->setBold(true);
    at(title, kInset, 386, kInner, 54);
    engine::Text* body = label(c, "StandIn", "host.standIn", 27, theme().mutedText);
    body->setWrap(true);
    at(body, kInset, 450, kInner, 130);

    engine::Text* countdown = label(c, "Countdown", "", 28, theme().text);
    at(countdown, kInset, 600, kInner, 44);
    countdown_ = countdown;
    engine::Image* track = UiFactory::image(c, "BarTrack", theme().track, 8);
    track->setRaycastTarget(false);
    at(track, kInset, kBarTop, kInner, 16);
    engine::Image* fill = UiFactory::image(&track->transform(), "Bar", theme().primary, 8);
    fill->setRaycastTarget(false);
    UiFactory::rect(fill)->place({0, 0.5f}, {0, 0}, {0, 16});
    UiFactory::rect(fill)->setPivot({0, 0.5f});
    barFill_ = fill;

    const char* buttonKey = kind_ == Kind::Splash         ? "host.skip"
                            : kind_ == Kind::Interstitial ? "host.close"
                                                          : "host.closeNoReward";
    glm::vec4 color = kind_ == Kind::RewardVideo ? theme().secondary : theme().primary;
    engine::Button* b = UiFactory::button(c, "CloseButton", "", color);
    buttonLabel(b)->gameObject()->addComponent<engine::LocalizedText>(buttonKey);
    at(b, kInset, 706, kInner, 88);
    b->onClick.addListener([self = engine::Ref<HostAdCard>(this)] {
        if (self) self->closeByPlayer();
    });
    button_ = b;
}

void HostAdCard::refresh() {
    const float total = countdownSeconds();
    const float t = std::clamp(elapsed_, 0.0f, total);
    if (barFill_) engine::UiFactory::rect(barFill_.get())->setWidth(kInner * (total > 0 ? t / total : 1.0f));
    const int left = static_cast<int>(std::ceil(total - t - 1e-4f));
    if (left == shownSeconds_) return;
    shownSeconds_ = left;
    if (!countdown_) return;
    switch (kind_) {
    case Kind::Splash: countdown_->setText(withSeconds("host.splash.countdown", left)); break;
    case Kind::Interstitial:
        countdown_->setText(left > 0 ? withSeconds("host.interstitial.countdown", left)
                                     : engine::Localization::text("host.interstitial.ready"));
        if (button_) button_->setInteractable(left <= 0);
        break;
    case Kind::RewardVideo: countdown_->setText(withSeconds("host.reward.countdown", left)); break;
    }
}

void HostAdCard::update() {
    if (over_) return;
    elapsed_ += engine::Engine::current().deltaTime();
    refresh();
    if (kind_ != Kind::Interstitial && elapsed_ >= countdownSeconds()) finish(true);
}

void HostAdCard::closeByPlayer() {
    if (over_) return;
    if (kind_ == Kind::Interstitial && elapsed_ < kInterstitialCloseAfter) return;
    finish(false);
}

void HostAdCard::finish(bool completed) {
    if (over_) return;
    over_ = true;
    if (onOver_) onOver_(completed);
    engine::destroy(gameObject());
}

void HostAdCard::endWithHost() { finish(false); }

} // namespace game
