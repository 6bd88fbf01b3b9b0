/*
 * Adds the tab with the player's own pictures to the level select. tiles() describes one card per
 * entry of MyPictures, and a press on a card loads the scene of that name. At run time start()
 * hooks up the three tab buttons, after which loadMine() and leaveMine() switch the looks and
 * lists. Only the own list is both shown and hidden here; the other lists are hidden but never
 * shown again, so that is left to other listeners on their buttons.
 */
#include "game/scenes/MineTab.h"

#include <string>

#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "game/audio/AudioManager.h"
#include "game/scenes/LevelTiles.h"
#include "game/scenes/MyPictures.h"
#include "game/scenes/TileProgress.h"

namespace game {

namespace {

namespace ui = engine::ui;
using engine::GameObject;

// Gives a tab button the look of one of the template images. Does nothing when either is missing,
// so a partly bound screen still works.
void takeLook(engine::Button* button, const engine::Image* look) {
    if (!button || !look) return;
    if (auto* img = button->gameObject()->getComponent<engine::Image>()) img->setLook(*look);
}

} // namespace

std::vector<engine::UiNode> MineTab::tiles() {
    std::vector<engine::UiNode> out;
    for (const MyPictures::Entry& e : MyPictures::all()) {
        // One name serves as the object's name, the scene to load and the key given to
        // TileProgress. The click handler captures its own copy, because it runs long after this
        // loop.
        const std::string scene = e.name;
        engine::UiNode card = ui::image("levelItem").color({1, 1, 1, 1}).radius(30).shading(0.06f)
                                  .shadow({0.3f, 0.12f, 0.4f, 0.28f}, {0, -6}, 14).stretch()
                                  .with([scene](GameObject& o) {
                                      auto* b = o.addComponent<engine::Button>();
                                      b->onClick.addListener([scene] {
                                          if (AudioManager::instance) AudioManager::instance->Play("click2");
                                          engine::SceneManager::loadScene(scene);
                                      });
                                  });
        // Sizes, insets and the badge repeat the numbers in LevelTiles::makeLevelTile, so that
        // both kinds of tile match; keep the two in step.
        card.children({
            ui::image("frame").color({1.0f, 0.98f, 0.94f, 1}).radius(24).outline({0.91f, 0.36f, 0.49f, 1}, 4).passThrough()
                .stretch({8, 8, 8, 8}).children({
                    ui::image("picture").color({1, 1, 1, 1}).passThrough().stretch({14, 72, 14, 14})
                        .with([](GameObject& o) { o.getComponent<engine::Image>()->setPreserveAspect(true); }),
                }),
            ui::image("badge").color({0.2f, 0.13f, 0.32f, 0.92f}).radius(28).passThrough().at({0.5f, 0}, {0, 16}, {112, 56}),
            ui::label("levelName").text(std::to_string(e.number)).fontSize(40).bold().textColor({1, 1, 1, 1})
                .at({0.5f, 0}, {0, 16}, {112, 56}),
        });
        out.push_back(ui::object(scene).size(LevelTiles::kWidth, LevelTiles::kHeight).children({card})
                          .with([scene](GameObject& o) { o.addComponent<TileProgress>(scene); }));
    }
    // With no pictures the list holds a single note, three tiles wide, in place of cards.
    if (out.empty())
        out.push_back(ui::label("empty").key("level.mineEmpty").fontSize(30).size(3 * LevelTiles::kWidth, LevelTiles::kHeight));
    return out;
}

void MineTab::start() {
    // The handler holds a Ref and tests it, since a click could come after this component is gone.
    engine::Ref<MineTab> self = this;
    if (mineBtn) mineBtn->onClick.addListener([self] {
        if (!self) return;
        if (AudioManager::instance) AudioManager::instance->Play("click2");
        self->loadMine();
    });
    for (auto* other : {newBtn.get(), allBtn.get()})
        if (other) other->onClick.addListener(this, &MineTab::leaveMine);
    // The screen opens with this tab unselected and its list hidden.
    leaveMine();
}

void MineTab::loadMine() {
    takeLook(newBtn.get(), yellowBtnBg.get());
    takeLook(allBtn.get(), yellowBtnBg.get());
    takeLook(mineBtn.get(), purpleBtnBg.get());
    // The unlock button goes too, as it belongs to the free list.
    for (auto* list : {newScrollView.get(), allScrollView.get(), unlockBtn.get()})
        if (list) list->setActive(false);
    if (mineScrollView) mineScrollView->setActive(true);
}

void MineTab::leaveMine() {
    takeLook(mineBtn.get(), yellowBtnBg.get());
    if (mineScrollView) mineScrollView->setActive(false);
}

} // namespace game
