#include "game/shell/HostAdPreview.h"

#include "game/scenes/GameTheme.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTheme.h"
#include "game/shell/AdManager.h"
#include "game/shell/DDO.h"

namespace game {

namespace {

using engine::UiFactory;

const engine::UiTheme& theme() { return GameTheme::get(); }

void at(engine::Component* c, float x, float y, float w, float h) { UiFactory::rect(c)->place({0, 1}, {x, -y}, {w, h}); }

void buildPage() {
    engine::GameObject* camera = engine::GameObject::create("Main Camera");
    camera->setTag("MainCamera");

    engine::GameObject* canvas = UiFactory::canvas("Canvas");
    engine::Transform* root = &canvas->transform();
    engine::Image* bg = UiFactory::image(root, "Background", theme().background);
    UiFactory::rect(bg)->stretch();

    engine::Image* header = UiFactory::image(root, "Header", theme().secondary);
    header->setGradient({1.0f, 1.0f, 1.0f, 1.0f}, {2.06f, 1.16f, 0.545f, 1.0f});
    UiFactory::rect(header)->setAnchors({0, 1}, {1, 1});
    UiFactory::rect(header)->setPivot({0.5f, 1});
    UiFactory::rect(header)->setSizeDelta({0, 200});
    UiFactory::rect(header)->setAnchoredPosition({0, 0});
    engine::Text* title = UiFactory::label(&header->transform(), "Title", "Host preview", 50, theme().onColor,
                                           engine::HorizontalAlign::Left);
    title->setBold(true);
    at(title, 36, 58, 640, 64);
    engine::Text* sub = UiFactory::label(&header->transform(), "Subtitle", "What the phone's host shows, on the desktop", 26,
                                         {1, 1, 1, 0.88f}, engine::HorizontalAlign::Left);
    at(sub, 38, 122, 640, 40);

    engine::Image* panel = UiFactory::panel(root, "Calls");
    at(panel, 40, 240, 640, 760);
    engine::Text* status = UiFactory::label(&panel->transform(), "Status", "", 30, theme().text);
    at(status, 28, 660, 584, 60);

    struct Entry {
        const char* name;
        const char* text;
        glm::vec4 color;
        void (*press)();
    };
    const Entry entries[] = {
        {"Splash", "Splash ad", theme().secondary, [] { DDO::callAndroid("showSplash"); }},
        {"Interstitial", "Interstitial ad", theme().secondary, [] { AdManager::instance->showInterstitial(); }},
        {"RewardVideo", "Reward video", theme().primary,
         [] {
             DDO::instance->rewardVideoAd_eventName = "AutoFill";
             DDO::instance->rewardVideoAd_eventName_param = "3";
             AdManager::instance->showRewardVideo();
         }},
        {"OpenPage", "Open the feed page", theme().accent, [] { DDO::callAndroid("kan", {"https://feed.example.org/gem-mosaic"}); }},
        {"Exit", "Leave the game", theme().text, [] { DDO::callAndroid("doGameCenterExit"); }},
    };
    float y = 32;
    for (const Entry& e : entries) {
        engine::Button* b = UiFactory::button(&panel->transform(), e.name, e.text, e.color);
        at(b, 28, y, 584, 96);
        auto press = e.press;
        b->onClick.addListener([press] {
            if (DDO::instance && AdManager::instance) press();
            else engine::Log::warning("HostAdPreview: the bridge is not set up");
        });
        y += 122;
    }
    canvas->addComponent<HostAdPreview>(status);
    camera->addComponent<HostAdPreview>(status);
}

} // namespace

void HostAdPreview::build() { buildPage(); }

void HostAdPreview::registerScene() {
    engine::SceneManager::registerSimpleScene(kSceneName, [](engine::Scene&) { buildPage(); });
}

const engine::MethodTable& HostAdPreview::methods() const {
    static const engine::MethodTable table{
        engine::method("refreshUIAfterAdVideo", &HostAdPreview::refreshUIAfterAdVideo),
        engine::method("goToHomeSence", &HostAdPreview::goToHomeSence),
    };
    return table;
}

void HostAdPreview::refreshUIAfterAdVideo() {
    ++rewards_;
    engine::Log::info("HostAdPreview: reward granted");
    show();
}

void HostAdPreview::goToHomeSence() {
    ++splashesOver_;
    engine::Log::info("HostAdPreview: splash over");
    show();
}

void HostAdPreview::show() {
    if (!status_) return;
    status_->setText("Rewards granted: " + std::to_string(rewards_) + "   Splashes over: " + std::to_string(splashesOver_));
}

} // namespace game
