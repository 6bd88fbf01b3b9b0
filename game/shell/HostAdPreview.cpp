/*
 * Builds a test page whose buttons make host calls and whose status line counts the answers. The
 * component sits on two objects: the canvas copy handles the buttons and the rewards, the camera
 * copy the end of a splash. Both write to the same label and share static counters, so either copy
 * can show the full totals.
 */
#include "game/shell/HostAdPreview.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/UiBuilder.h"
#include "game/theme/GameTheme.h"
#include "engine/ui/UiFactory.h"
#include "game/shell/AdManager.h"
#include "game/shell/DDO.h"

namespace game {

namespace {

bool shellReady() {
    // Both singletons are needed, as the handlers reach the host through one or the other; without
    // them a press only logs a warning.
    if (DDO::instance && AdManager::instance) return true;
    engine::Log::warning("HostAdPreview: the bridge is not set up");
    return false;
}

} // namespace

void HostAdPreview::build() {
    using namespace engine::ui;
    using engine::UiTone;
    engine::GameObject* camera = engine::GameObject::create("Main Camera");
    camera->setTag("MainCamera");
    engine::GameObject* canvas = engine::UiFactory::canvas("Canvas");
    auto* page = canvas->addComponent<HostAdPreview>();

    struct Entry {
        const char* name;
        const char* text;
        UiTone tone;
        const char* handler;
    };
    // The last column holds handler names, each of which must also appear in methods() for its
    // button to find it.
    const Entry entries[] = {
        {"Splash", "Splash ad", UiTone::Secondary, "splash"},
        {"Interstitial", "Interstitial ad", UiTone::Secondary, "interstitial"},
        {"RewardVideo", "Reward video", UiTone::Primary, "rewardVideo"},
        {"OpenPage", "Open the feed page", UiTone::Accent, "openPage"},
        {"Exit", "Leave the game", UiTone::Text, "exit"},
    };
    UiNode calls = panel("Calls").topLeft(40, 240, 640, 760);
    float y = 32;
    for (const Entry& e : entries) {
        calls.add(button(e.name).text(e.text).tone(e.tone).topLeft(28, y, 584, 96).onClick(e.handler));
        // Each button is 96 high and the step is 122, leaving gaps of 26. The five start at 32,
        // 154, 276, 398 and 520, so the last ends at 616, above the status line at 660.
        y += 122;
    }
    calls.add(
        label("Status").fontSize(30).textTone(UiTone::Text).topLeft(28, 660, 584, 60).bind(&HostAdPreview::status_));

    UiNode tree = object("Page").stretch().children({
        image("Background").tone(UiTone::Background).stretch(),
        image("Header")
            .tone(UiTone::Secondary)
            .gradient({1, 1, 1, 1}, {2.06f, 1.16f, 0.545f, 1})
            .place(engine::UiPlace::topBand(200))
            .children({
                label("Title")
                    .text("Host preview")
                    .fontSize(50)
                    .bold()
                    .textTone(UiTone::OnColor)
                    .align(engine::HorizontalAlign::Left)
                    .topLeft(36, 58, 640, 64),
                label("Subtitle")
                    .text("What the phone's host shows, on the desktop")
                    .fontSize(26)
                    .textColor({1, 1, 1, 0.88f})
                    .align(engine::HorizontalAlign::Left)
                    .topLeft(38, 122, 640, 40),
            }),
        calls,
    });
    engine::UiBuilder(kSceneName, GameTheme::get()).controller(page).build(&canvas->transform(), tree);

    // The builder binds the label to the page's component only, so the camera's copy is given the
    // same reference; without it, show() would return early when a splash ends. This has to follow
    // the build, which fills page->status_.
    camera->addComponent<HostAdPreview>()->status_ = page->status_;
    // Writes the line at once. The counters are static, so a page built again in the same run
    // continues from the earlier totals.
    page->show();
}

const engine::MethodTable& HostAdPreview::methods() const {
    static const engine::MethodTable table{
        engine::method("splash", &HostAdPreview::splash),
        engine::method("interstitial", &HostAdPreview::interstitial),
        engine::method("rewardVideo", &HostAdPreview::rewardVideo),
        engine::method("openPage", &HostAdPreview::openPage),
        engine::method("exit", &HostAdPreview::exit),
        engine::method("refreshUIAfterAdVideo", &HostAdPreview::refreshUIAfterAdVideo),
        engine::method("goToHomeSence", &HostAdPreview::goToHomeSence),
    };
    return table;
}

void HostAdPreview::splash() {
    if (shellReady()) DDO::callAndroid("showSplash");
}

void HostAdPreview::interstitial() {
    if (shellReady()) AdManager::instance->showInterstitial();
}

void HostAdPreview::rewardVideo() {
    if (!shellReady()) return;
    // The event name and its parameter are set before the request, so they are in place when the
    // video's reward is routed. This name brings the reward back to refreshUIAfterAdVideo() on the
    // canvas.
    DDO::instance->rewardVideoAd_eventName = "AutoFill";
    DDO::instance->rewardVideoAd_eventName_param = "3";
    AdManager::instance->showRewardVideo();
}

void HostAdPreview::openPage() {
    if (shellReady()) DDO::callAndroid("kan", {"https://feed.example.org/gem-mosaic"});
}

void HostAdPreview::exit() {
    if (shellReady()) DDO::callAndroid("doGameCenterExit");
}

void HostAdPreview::refreshUIAfterAdVideo() {
    ++rewards_;
    engine::Log::info("HostAdPreview: reward granted");
    show();
}

void HostAdPreview::goToHomeSence() {
    // Runs on the camera's copy of the component, yet raises the counter that the canvas copy
    // reads too.
    ++splashesOver_;
    engine::Log::info("HostAdPreview: splash over");
    show();
}

void HostAdPreview::show() {
    if (!status_) return;
    status_->setText("Rewards granted: " + std::to_string(rewards_) +
                     "   Splashes over: " + std::to_string(splashesOver_));
}

} // namespace game
