#include "game/shell/HostAdCard.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "game/theme/GameTheme.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTheme.h"

namespace game {

namespace {

using engine::HorizontalAlign;
using engine::UiFactory;

constexpr float kCardWidth = 600;
constexpr float kCardHeight = 820;
constexpr float kInset = 28;
// The content width inside both side insets: 600 - 2 * 28 = 544. The picture, the texts, the bar
// and the button all use it.
constexpr float kInner = kCardWidth - 2 * kInset;
constexpr float kBarTop = 662;

std::string withSeconds(std::string_view key, int seconds) {
    std::string text = engine::Localization::text(key);
    // Replaces the first "{n}" alone; a translation without the marker is shown as it is, with no
    // number.
    if (size_t at = text.find("{n}"); at != std::string::npos) text.replace(at, 3, std::to_string(seconds));
    return text;
}

} // namespace

HostAdCard* HostAdCard::open(engine::Transform& overlay, Kind kind, OverFn onOver) {
    engine::GameObject* root = UiFactory::object(&overlay, "HostAdCard");
    UiFactory::rect(root)->stretch();
    auto* card = root->addComponent<HostAdCard>(kind, std::move(onOver));
    // build() must come first, since it binds the countdown, bar and button that refresh() writes
    // to. Refreshing at once gives the card its text, and an interstitial its disabled button,
    // before the first update.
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

const engine::MethodTable& HostAdCard::methods() const {
    // The button is wired by this name in build(), so the string here and the one given to onClick
    // must stay the same.
    static const engine::MethodTable table{engine::method("closeByPlayer", &HostAdCard::closeByPlayer)};
    return table;
}

void HostAdCard::build() {
    using namespace engine::ui;
    using engine::UiTone;
    const char* titleKey = kind_ == Kind::Splash         ? "host.splash.title"
                           : kind_ == Kind::Interstitial ? "host.interstitial.title"
                                                         : "host.reward.title";
    const char* buttonKey = kind_ == Kind::Splash         ? "host.skip"
                            : kind_ == Kind::Interstitial ? "host.close"
                                                          : "host.closeNoReward";

    // The "video" area: the game's violet-to-pink gradient with soft bubbles.
    UiNode screen = image("Screen")
                        .tone(UiTone::Secondary)
                        .gradient({1, 1, 1, 1}, {2.06f, 1.16f, 0.545f, 1})
                        .radius(24)
                        .passThrough()
                        .topLeft(kInset, kInset, kInner, 330);
    // Each entry is a centre x, a centre y and a radius. The first, {470, 60, 80}, becomes a 160
    // by 160 square at (390, -20), and its corner radius of 80 makes it a circle.
    const glm::vec3 bubbles[] = {{470, 60, 80}, {520, 260, 46}, {60, 280, 60}, {140, 40, 28}};
    for (const auto& b : bubbles)
        screen.add(image("Bubble")
                       .color({1, 1, 1, 0.13f})
                       .radius(b.z)
                       .passThrough()
                       .topLeft(b.x - b.z, b.y - b.z, 2 * b.z, 2 * b.z));
    screen.add(image("AdBadge")
                   .tone(UiTone::Accent)
                   .radius(20)
                   .passThrough()
                   .topLeft(18, 18, 84, 40)
                   .children({
                       label("Text").key("host.ad").fontSize(24).bold().textTone(UiTone::Text).stretch(),
                   }));
    screen.add(
        label("Caption").key("host.screen").fontSize(46).bold().textTone(UiTone::OnColor).topLeft(0, 118, kInner, 64));
    screen.add(
        label("Sponsor").key("host.sponsor").fontSize(26).textColor({1, 1, 1, 0.88f}).topLeft(0, 190, kInner, 40));

    UiNode tree = object("Content").stretch().children({
        // The dimmed game behind takes no presses while the card is up.
        image("Dim").color({0.12f, 0.07f, 0.2f, 0.74f}).stretch(),
        panel("Card")
            .at({0.5f, 0.5f}, {0, 0}, {kCardWidth, kCardHeight})
            .children({
                screen,
                label("Title")
                    .key(titleKey)
                    .fontSize(38)
                    .bold()
                    .textTone(UiTone::Text)
                    .align(HorizontalAlign::Left)
                    .topLeft(kInset, 386, kInner, 54),
                label("StandIn")
                    .key("host.standIn")
                    .fontSize(27)
                    .textTone(UiTone::MutedText)
                    .align(HorizontalAlign::Left)
                    .wrap(true)
                    .topLeft(kInset, 450, kInner, 130),
                label("Countdown")
                    .fontSize(28)
                    .textTone(UiTone::Text)
                    .align(HorizontalAlign::Left)
                    .topLeft(kInset, 600, kInner, 44)
                    .bind(&HostAdCard::countdown_),
                image("BarTrack")
                    .tone(UiTone::Track)
                    .radius(8)
                    .passThrough()
                    .topLeft(kInset, kBarTop, kInner, 16)
                    .children({
                        image("Bar")
                            .tone(UiTone::Primary)
                            .radius(8)
                            .passThrough()
                            .at({0, 0.5f}, {0, 0}, {0, 16})
                            .bind(&HostAdCard::barFill_),
                    }),
                engine::ui::button("CloseButton")
                    .key(buttonKey)
                    .tone(kind_ == Kind::RewardVideo ? UiTone::Secondary : UiTone::Primary)
                    .topLeft(kInset, 706, kInner, 88)
                    .onClick("closeByPlayer")
                    .bind(&HostAdCard::button_),
            }),
    });
    // This component is the controller, so the bind() members and the click name above refer to
    // this card.
    engine::UiBuilder("HostAdCard", GameTheme::get()).controller(this).build(&gameObject()->transform(), tree);
}

void HostAdCard::refresh() {
    const float total = countdownSeconds();
    // An interstitial goes on counting until it is closed; the clamp then holds its bar at full
    // width and its remaining seconds at zero.
    const float t = std::clamp(elapsed_, 0.0f, total);
    // The width follows the share of time gone: a reward video at 2.5 of 5 seconds fills 272 of
    // 544. A total of zero would show a full bar instead of dividing by zero.
    if (barFill_) engine::UiFactory::rect(barFill_.get())->setWidth(kInner * (total > 0 ? t / total : 1.0f));
    // Rounds up so that a started second still counts: 2.4 seconds left shows 3. The small
    // subtraction keeps a float remainder just above a whole number, such as 2.00005, from showing
    // one second too many.
    const int left = static_cast<int>(std::ceil(total - t - 1e-4f));
    // The bar moves on every call, but the text and the button state change only with the whole
    // second. The field starts at -1, which the clamped time cannot produce, so the first call
    // always gets past this line.
    if (left == shownSeconds_) return;
    shownSeconds_ = left;
    if (!countdown_) return;
    switch (kind_) {
        case Kind::Splash: countdown_->setText(withSeconds("host.splash.countdown", left)); break;
        case Kind::Interstitial:
            countdown_->setText(left > 0 ? withSeconds("host.interstitial.countdown", left)
                                         : engine::Localization::text("host.interstitial.ready"));
            // Disabled while seconds remain and enabled when the count reaches 0, the same step
            // that switches the text to the ready message.
            if (button_) button_->setInteractable(left <= 0);
            break;
        case Kind::RewardVideo: countdown_->setText(withSeconds("host.reward.countdown", left)); break;
    }
}

void HostAdCard::update() {
    if (over_) return;
    elapsed_ += engine::Engine::current().deltaTime();
    refresh();
    // A splash or reward video completes itself when its time is up; an interstitial waits for the
    // player and therefore never reports completed as true.
    if (kind_ != Kind::Interstitial && elapsed_ >= countdownSeconds()) finish(true);
}

void HostAdCard::closeByPlayer() {
    if (over_) return;
    // The waiting time is checked here as well as on the button, so a call by name cannot close an
    // interstitial early.
    if (kind_ == Kind::Interstitial && elapsed_ < kInterstitialCloseAfter) return;
    finish(false);
}

void HostAdCard::finish(bool completed) {
    if (over_) return;
    // Set before the callback runs, so a callback that leads back into this card cannot report a
    // second ending. The card is destroyed only after the callback has returned.
    over_ = true;
    if (onOver_) onOver_(completed);
    engine::destroy(gameObject());
}

// Goes straight to finish(), so the interstitial's waiting time does not hold it back.
void HostAdCard::endWithHost() { finish(false); }

} // namespace game
