/*
 * Builds a tile for each of the player's pictures and switches the level select between its own
 * lists and theirs. Starting wires the tab buttons and ends by hiding the player's list. A press
 * on a tile comes back through the method table as openPicture, which loads the board behind the
 * progress bar, or at once where there is none. An entry's name is at once the scene to load, the
 * tile object's name and the name TileProgress is given, so the three must stay equal.
 */
#include "game/levels/MineTab.h"

#include <string>

#include "engine/core/AsyncLoad.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/tasks/Task.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "game/audio/AudioManager.h"
#include "game/lookup/SceneSearch.h"
#include "game/shell/SceneLoader.h"
#include "game/levels/ImportCard.h"
#include "game/levels/LevelTiles.h"
#include "game/picture/MyPictures.h"
#include "game/levels/PhotoPicker.h"
#include "game/levels/TileProgress.h"

namespace game {

namespace {

namespace ui = engine::ui;
using engine::GameObject;

// Marks a tab as chosen or not by copying a template image's look onto the image of the button's
// own object. A missing button, template or image leaves the tab as it is.
void takeLook(engine::Button* button, const engine::Image* look) {
    if (!button || !look) return;
    if (auto* img = button->gameObject()->getComponent<engine::Image>()) img->setLook(*look);
}

/// Loads a picture's board in the background behind the level select's progress bar, filling
/// the bar as the board is built. A player's picture may be as big as 512 x 512 tiles: the load
/// takes a full share of every frame (the level tiles' one slice a frame would take many
/// seconds there), and no frame waits for the whole board.
engine::Task loadBehind(std::string scene, engine::Ref<engine::GameObject> progressBar) {
    // The name and the bar reference are taken by value, because the coroutine goes on running
    // after openPicture has returned.
    engine::AsyncLoadPtr op = engine::SceneManager::loadSceneAsync(scene);
    if (!op) co_return;
    engine::Ref<engine::Text> label;
    engine::Ref<engine::Animator> bar;
    if (progressBar) {
        if (GameObject* t = SceneSearch::FindChildObject(*progressBar, "progress_text"))
            label = t->getComponent<engine::Text>();
        if (GameObject* b = SceneSearch::FindChildObject(*progressBar, "Bar"))
            bar = b->getComponent<engine::Animator>();
    }
    while (!op->isDone()) {
        const float p = op->progress();
        if (label) label->setText(SceneLoader::percentText(p));
        // The load's fraction is passed as the play position on every frame, so the bar follows
        // the load and not its own clock.
        if (bar) bar->play(SceneLoader::kBarState, 0, p);
        co_await engine::nextFrame();
    }
}

} // namespace

// The text here must match the name given to onClick in tiles(), since a press finds its method by
// that name.
const engine::MethodTable& MineTab::methods() const {
    static const engine::MethodTable table{engine::method("openPicture", &MineTab::openPicture)};
    return table;
}

void MineTab::openPicture(const std::string& scene) {
    if (AudioManager::instance) AudioManager::instance->Play("click2");
    // Without the level select's progress bar (a level select of another make) the board
    // loads at once.
    GameObject* canvas = engine::find("Canvas");
    GameObject* bar = canvas ? SceneSearch::FindChildObject(*canvas, "ProgressBar") : nullptr;
    if (!bar) {
        engine::SceneManager::loadScene(scene);
        return;
    }
    bar->setActive(true);
    startTask(loadBehind(scene, bar));
}

std::vector<engine::UiNode> MineTab::tiles() {
    std::vector<engine::UiNode> out;
    for (const MyPictures::Entry& e : MyPictures::all()) {
        const std::string scene = e.name;
        engine::UiNode card = LevelTiles::card().onClick("openPicture", scene);
        // TileProgress looks for the image by the name "picture" and replaces its sprite, so
        // renaming it would leave the tile without its painting. The frame and the picture pass
        // presses through to the card, which holds the click.
        card.children({
            ui::image("frame")
                .color({1.0f, 0.98f, 0.94f, 1})
                .radius(24)
                .outline({0.91f, 0.36f, 0.49f, 1}, 4)
                .passThrough()
                .stretch({8, 8, 8, 8})
                .children({
                    ui::image("picture").color({1, 1, 1, 1}).passThrough().stretch({14, 72, 14, 14}).preserveAspect(),
                }),
            LevelTiles::nameBadge(),
            LevelTiles::nameLabel(std::to_string(e.number), {1, 1, 1, 1}),
        });
        // The card has to be the first child: TileProgress hangs its progress pill there.
        out.push_back(ui::object(scene)
                          .size(LevelTiles::kWidth, LevelTiles::kHeight)
                          .controller<TileProgress>(scene)
                          .children({card}));
    }
    return out;
}

void MineTab::start() {
    // The listener holds a reference it can test instead of a bare this, so a press after the tab
    // is gone does nothing.
    engine::Ref<MineTab> self = this;
    if (mineBtn)
        mineBtn->onClick.addListener([self] {
            if (!self) return;
            if (AudioManager::instance) AudioManager::instance->Play("click2");
            self->loadMine();
        });
    if (addPhotoBtn) addPhotoBtn->onClick.addListener(this, &MineTab::addPhoto);
    for (auto* other : {newBtn.get(), allBtn.get()})
        if (other) other->onClick.addListener(this, &MineTab::leaveMine);
    leaveMine();
}

void MineTab::loadMine() {
    takeLook(newBtn.get(), yellowBtnBg.get());
    takeLook(allBtn.get(), yellowBtnBg.get());
    takeLook(mineBtn.get(), purpleBtnBg.get());
    // Hidden here but not shown again by leaveMine, which touches only this tab's own parts.
    for (auto* list : {newScrollView.get(), allScrollView.get(), unlockBtn.get()})
        if (list) list->setActive(false);
    if (mineScrollView) mineScrollView->setActive(true);
    if (addPhotoBtn) addPhotoBtn->gameObject()->setActive(true);
    // Worked out on each press of the tab, so the note matches the pictures there are at that
    // moment.
    if (emptyNote) emptyNote->setActive(MyPictures::all().empty());
}

void MineTab::addPhoto() {
    if (AudioManager::instance) AudioManager::instance->Play("click2");
    // Must come before the search below: the picker sits on the import card's overlay, which may
    // not exist until now.
    ImportCard::install();
    if (auto* picker = engine::findObjectOfType<PhotoPicker>()) picker->choose();
}

void MineTab::leaveMine() {
    takeLook(mineBtn.get(), yellowBtnBg.get());
    if (mineScrollView) mineScrollView->setActive(false);
    if (addPhotoBtn) addPhotoBtn->gameObject()->setActive(false);
    if (emptyNote) emptyNote->setActive(false);
}

} // namespace game
