#include "game/scenes/LevelScene.h"

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiFactory.h"
#include "game/theme/GameTheme.h"
#include "game/levels/Level.h"
#include "game/levels/LevelWelcome.h"
#include "game/levels/LevelTiles.h"
#include "game/levels/MineTab.h"
#include "game/picture/PictureLibrary.h"
#include "game/scenes/ProgressDisplay.h"

namespace game {

namespace {

using engine::GameObject;
using engine::UiNode;
using engine::UiTone;
namespace ui = engine::ui;

constexpr float kTop = 262; // header and tabs above the lists
// The button stands 36 above the bottom edge and is 108 high, so it ends at 144; 172 leaves a gap
// of 28 before the list. The other two lists have no button below them and go down to 24.
constexpr float kUnlockRoom = 172; // the unlock button below the free list

constexpr float kPointerRoom = 64; // the new player's pointer above the bonus tiles

/// A scrolling grid of tiles between the tabs and `bottom`, centred: three across in a
/// portrait window, as many as the width takes in a wide one.
UiNode tileList(const char* name, float bottom, std::vector<UiNode> tiles, float top = 16) {
    constexpr float gap = 24;
    const float side = (720 - 3 * LevelTiles::kWidth - 2 * gap) * 0.5f;
    return ui::scrollView(name)
        .stretch({0, bottom, 0, kTop})
        .layout({.type = engine::UiLayout::Type::Grid,
                 .padding = {side, side, top, 40},
                 .cellSize = {LevelTiles::kWidth, LevelTiles::kHeight},
                 .gridSpacing = {gap, 30},
                 .alignment = engine::ChildAlignment::UpperCenter})
        .scrollSensitivity(90)
        .children(std::move(tiles));
}

constexpr float kTabWidth = 210, kTabHeight = 92, kTabGap = 20;

UiNode tab(const char* name, const char* key) {
    // Hung from its top edge, as a tab is (a press shrinks it towards the top).
    return ui::button(name).key(key).fontSize(38).tone(UiTone::Accent).at({0.5f, 1}, {0, 0}, {kTabWidth, kTabHeight});
}

/// The "start here" badge at the top-right corner of the "all" tab.
UiNode startHereBadge() {
    return ui::image("startHere")
        .bind(&LevelWelcome::startHereBadge)
        .tone(UiTone::Primary)
        .radius(20)
        .outline({1, 1, 1, 1}, 3)
        .passThrough()
        .at({1, 1}, {24, 22}, {150, 40})
        .children({
            ui::label("Text").key("level.startHere").fontSize(22).bold().textTone(UiTone::OnColor).stretch(),
        });
}

UiNode screen() {
    std::vector<UiNode> free;
    for (int n = 1; n <= PictureLibrary::kFreeLevels; ++n) free.push_back(LevelTiles::levelTile(n));
    std::vector<UiNode> bonus;
    for (int k = 1; k <= PictureLibrary::kBonusLevels; ++k) bonus.push_back(LevelTiles::vipTile(k));
    const engine::UiTheme& t = GameTheme::get();
    return ui::object("LevelScreen")
        .stretch()
        .children({
            ui::image("bg").gradient({1.0f, 0.88f, 0.94f, 1}, {0.83f, 0.8f, 1.0f, 1}).passThrough().stretch(),
            ui::button("backBtn")
                .bind(&Level::backBtn)
                .text("\u2039")
                .fontSize(64)
                .color({1, 1, 1, 1})
                .textTone(UiTone::Secondary)
                .radius(48)
                .at({0, 1}, {28, -34}, {96, 96}),
            ui::label("title").key("level.title").fontSize(52).bold().at({0.5f, 1}, {0, -42}, {420, 80}),
            ui::row("tabs", kTabGap)
                .at({0.5f, 1}, {0, -152}, {3 * kTabWidth + 2 * kTabGap, kTabHeight})
                .children({
                    tab("newBtn", "level.new").bind(&Level::newBtn).bind(&MineTab::newBtn),
                    tab("allBtn", "level.all").bind(&Level::allBtn).bind(&MineTab::allBtn).children({startHereBadge()}),
                    tab(MineTab::kButton, "level.mine").bind(&MineTab::mineBtn),
                }),
            tileList("newScrollView", 24, std::move(bonus), kPointerRoom)
                .bind(&Level::newScrollView)
                .bind(&LevelWelcome::newScrollView)
                .bind(&MineTab::newScrollView),
            // Until level 1 is finished, a line over the bonus tiles leads a new player to "all".
            ui::image("startPointer")
                .bind(&LevelWelcome::startPointer)
                .color({1, 1, 1, 0.92f})
                .radius(24)
                .passThrough()
                .at({0.5f, 1}, {0, -kTop - 6}, {620, 48})
                .children({
                    ui::label("Text")
                        .key("level.startPointer")
                        .fontSize(24)
                        .textTone(UiTone::Text)
                        .stretch({12, 0, 12, 0}),
                }),
            tileList(MineTab::kList, kUnlockRoom, MineTab::tiles()).bind(&MineTab::mineScrollView),
            // Across the Mine tab while it has no pictures, over the width the tiles would take.
            ui::label(MineTab::kEmptyNote)
                .key("level.mineEmpty")
                .fontSize(32)
                .textTone(UiTone::Text)
                .lineSpacing(1.15f)
                .at({0.5f, 1}, {0, -kTop - 150}, {600, 220})
                .bind(&MineTab::emptyNote),
            ui::button(MineTab::kAddPhoto)
                .key("level.addPhoto")
                .fontSize(36)
                .tone(UiTone::Primary)
                .at({0.5f, 0}, {0, 36}, {500, 108})
                .bind(&MineTab::addPhotoBtn),
            tileList("allScrollView", kUnlockRoom, std::move(free))
                .bind(&Level::allScrollView)
                .bind(&MineTab::allScrollView),
            // The unlock button under the free list, with the video icon of a reward.
            ui::button("unlockBtn")
                .key("level.unlock")
                .fontSize(36)
                .tone(UiTone::Primary)
                .at({0.5f, 0}, {0, 36}, {500, 108})
                .textInsets({104, 4, 24, 4})
                .bind(&Level::unlockBtn)
                .bind(&MineTab::unlockBtn)
                .children({
                    ui::image("videoAdIcon")
                        .color({1, 1, 1, 1})
                        .radius(14)
                        .passThrough()
                        .at({0, 0.5f}, {30, 0}, {64, 48})
                        .children({
                            ui::label("play")
                                .text("\u25B6")
                                .fontSize(26)
                                .textTone(UiTone::Primary)
                                .stretch({4, 0, 0, 0}),
                        }),
                }),
            ProgressDisplay::node(),
            // The two looks of a tab button; the shown tab takes the selected one.
            ui::object("templates")
                .inactive()
                .children({
                    ui::image("yellowBtnBg")
                        .tone(UiTone::Accent)
                        .radius(t.buttonRadius)
                        .shading(0.1f)
                        .shadow({0.55f, 0.38f, 0.05f, 0.4f}, {0, -6}, 10)
                        .bind(&Level::yellowBtnBg)
                        .bind(&MineTab::yellowBtnBg),
                    ui::image("purpleBtnBg")
                        .tone(UiTone::Secondary)
                        .radius(t.buttonRadius)
                        .shading(0.12f)
                        .outline({1, 1, 1, 0.9f}, 4)
                        .shadow({0.3f, 0.2f, 0.7f, 0.5f}, {0, -6}, 14)
                        .bind(&Level::purpleBtnBg)
                        .bind(&MineTab::purpleBtnBg),
                }),
        });
}

} // namespace

engine::SceneBuild buildLevelScene(engine::Scene&) {
    GameObject* cam = GameObject::create("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<engine::Camera>()->setBackgroundColor({0.93f, 0.88f, 1.0f, 1.0f});
    auto* level = cam->addComponent<Level>();
    auto* welcome = cam->addComponent<LevelWelcome>();
    auto* mine = cam->addComponent<MineTab>(); // after Level: its start runs after the level select's
    GameObject* canvas = engine::UiFactory::canvas("Canvas");
    engine::UiBuilder("Level", GameTheme::get())
        .controller(level)
        .controller(welcome)
        .controller(mine)
        .build(&canvas->transform(), screen());
    co_return;
}

} // namespace game
