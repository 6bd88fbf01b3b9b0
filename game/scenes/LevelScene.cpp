#include "game/scenes/LevelScene.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTheme.h"
#include "game/scenes/LevelTiles.h"
#include "game/scenes/PictureLibrary.h"
#include "game/scenes/ProgressDisplay.h"

namespace game {

namespace {

using engine::Button;
using engine::GameObject;
using engine::Image;
using engine::Text;
using engine::Transform;
using engine::UiFactory;

constexpr float kTop = 262;        // header and tabs above the lists
constexpr float kUnlockRoom = 172; // the unlock button below the free list
constexpr float kTileGap = 24;

const engine::UiTheme& theme() { return engine::UiTheme::standard(); }

Text* localized(Text* t, const char* key) {
    t->gameObject()->addComponent<engine::LocalizedText>(key);
    return t;
}

Text* caption(Button* b) { return b->transform().find("Text")->gameObject()->getComponent<Text>(); }

/// A scrolling grid of tiles, three across, between the tabs and `bottom`.
engine::ScrollRect* tileList(Transform* canvas, const char* name, float bottom) {
    engine::ScrollRect* scroll = UiFactory::scrollView(canvas, name);
    UiFactory::rect(scroll)->stretch({0, bottom, 0, kTop});
    scroll->setScrollSensitivity(90);
    auto* grid = scroll->content()->gameObject()->addComponent<engine::GridLayoutGroup>();
    grid->setCellSize({LevelTiles::kWidth, LevelTiles::kHeight});
    grid->setSpacing({kTileGap, 30});
    grid->setConstraint(engine::GridLayoutGroup::Constraint::FixedColumnCount, 3);
    grid->setChildAlignment(engine::ChildAlignment::UpperCenter);
    grid->setPadding({0, 0, 16, 40});
    return scroll;
}

Button* tab(Transform* canvas, const char* name, const char* key, float x) {
    Button* b = UiFactory::button(canvas, name, "", theme().accent);
    UiFactory::rect(b)->place({0.5f, 1}, {x, -152}, {300, 92});
    localized(caption(b), key)->setFontSize(38);
    return b;
}

} // namespace

engine::SceneBuild buildLevelScene(engine::Scene&) {
    GameObject* cam = GameObject::create("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<engine::Camera>()->setBackgroundColor({0.93f, 0.88f, 1.0f, 1.0f});

    GameObject* canvasObj = UiFactory::canvas("Canvas");
    Transform* canvas = &canvasObj->transform();
    Image* bg = UiFactory::image(canvas, "bg", {1, 1, 1, 1});
    UiFactory::rect(bg)->stretch();
    bg->setGradient({1.0f, 0.88f, 0.94f, 1}, {0.83f, 0.8f, 1.0f, 1});
    bg->setRaycastTarget(false);

    // Header: back button and title.
    Button* back = UiFactory::button(canvas, "backBtn", "\u2039", {1, 1, 1, 1});
    UiFactory::rect(back)->place({0, 1}, {28, -34}, {96, 96});
    back->gameObject()->getComponent<Image>()->setCornerRadius(48);
    caption(back)->setColor(theme().secondary);
    caption(back)->setFontSize(64);
    Text* title = localized(UiFactory::label(canvas, "title", "", 52, theme().text), "level.title");
    title->setBold(true);
    UiFactory::rect(title)->place({0.5f, 1}, {0, -42}, {420, 80});

    Button* newBtn = tab(canvas, "newBtn", "level.new", -160);
    Button* allBtn = tab(canvas, "allBtn", "level.all", 160);

    // The two lists.
    engine::ScrollRect* newList = tileList(canvas, "newScrollView", 24);
    for (int k = 1; k <= PictureLibrary::kBonusLevels; ++k) {
        (void)k; // bonus tiles come with the tile component
    }
    co_yield 0.3f;
    engine::ScrollRect* allList = tileList(canvas, "allScrollView", kUnlockRoom);
    for (int n = 1; n <= PictureLibrary::kFreeLevels; ++n) LevelTiles::makeLevelTile(&allList->content()->transform(), n);
    co_yield 0.8f;

    // The unlock button under the free list, with the video icon of a reward.
    Button* unlock = UiFactory::button(canvas, "unlockBtn", "", theme().primary);
    UiFactory::rect(unlock)->place({0.5f, 0}, {0, 36}, {500, 108});
    Text* unlockText = localized(caption(unlock), "level.unlock");
    unlockText->setFontSize(36);
    UiFactory::rect(unlockText)->stretch({104, 4, 24, 4});
    Image* video = UiFactory::image(&unlock->transform(), "videoAdIcon", {1, 1, 1, 1}, 14);
    UiFactory::rect(video)->place({0, 0.5f}, {30, 0}, {64, 48});
    video->setRaycastTarget(false);
    Text* play = UiFactory::label(&video->transform(), "play", "\u25B6", 26, theme().primary);
    UiFactory::rect(play)->stretch({4, 0, 0, 0});

    ProgressDisplay::make(canvas);

    // The two looks of a tab button; the selected one is taken by the shown tab.
    GameObject* templates = UiFactory::object(canvas, "templates");
    templates->setActive(false);
    Image* yellow = UiFactory::image(&templates->transform(), "yellowBtnBg", theme().accent, theme().buttonRadius);
    yellow->setShading(0.1f);
    yellow->setShadow({0.55f, 0.38f, 0.05f, 0.4f}, {0, -6}, 10);
    Image* purple = UiFactory::image(&templates->transform(), "purpleBtnBg", theme().secondary, theme().buttonRadius);
    purple->setShading(0.12f);
    purple->setOutline({1, 1, 1, 0.9f}, 4);
    purple->setShadow({0.3f, 0.2f, 0.7f, 0.5f}, {0, -6}, 14);
    (void)newList;
    (void)newBtn;
    (void)allBtn;
    co_yield 1.0f;
}

} // namespace game
