/*
 * Gives a free level's tile its locked, open or current look and loads the level's board when it
 * is pressed. The button is hooked up once in awake, while Init may run many times and only
 * changes the number and the look. OnClick builds the scene name from the number that Init stored,
 * so Init has to run before a press.
 */
#include "game/levels/LevelItem.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Prefs.h"
#include "engine/text/RichText.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/lookup/SceneSearch.h"
#include "game/state/PrefKeys.h"
#include "game/shell/SceneLoader.h"

namespace game {

namespace {

void show(const engine::Ref<engine::GameObject>& obj, bool on) {
    if (obj) obj->setActive(on);
}

// A string that cannot be parsed gives opaque white instead of failing.
glm::vec4 colour(const char* html) { return engine::RichText::parseColor(html).value_or(glm::vec4(1.0f)); }

} // namespace

const engine::MethodTable& LevelItem::methods() const {
    static const engine::MethodTable table{engine::method("OnClick", &LevelItem::OnClick)};
    return table;
}

void LevelItem::awake() {
    engine::Button* button = levelItem ? levelItem->getComponent<engine::Button>() : nullptr;
    if (!button) {
        engine::Log::warning("LevelItem: \"levelItem\" has no button to press");
        return;
    }
    button->onClick.addListener(this, &LevelItem::OnClick);
}

void LevelItem::Init(int id, bool isLock) {
    LevelId = id;
    engine::Button* button = levelItem ? levelItem->getComponent<engine::Button>() : nullptr;
    const char* chosen = kLockedColour;
    if (isLock) {
        // The disabled button is what keeps a locked level closed: OnClick does not test the lock
        // itself.
        if (button) button->setEnabled(false);
        show(lockBg, true);
        show(unlockBg, false);
        show(selectBg, false);
        if (levelName) levelName->setText("?");
    } else {
        if (button) button->setEnabled(true);
        show(lockBg, false);
        if (levelName) levelName->setText(std::to_string(LevelId));
        // Only the highest open level is current: with 10 stored, tile 10 shows selectBg and tile
        // 9 shows unlockBg. The two are set to opposite values, so an open tile never shows both.
        const bool current = engine::Prefs::getInt(PrefKeys::level, PrefKeys::levelDefault) == id;
        show(unlockBg, !current);
        show(selectBg, current);
        chosen = current ? kCurrentColour : kOpenColour;
    }
    if (levelName) levelName->setColor(colour(chosen));
}

void LevelItem::OnClick() {
    if (AudioManager::instance) AudioManager::instance->Play("click2");
    engine::GameObject* canvas = engine::find("Canvas");
    engine::GameObject* bar = canvas ? SceneSearch::FindChildObject(*canvas, "ProgressBar") : nullptr;
    // The load depends on the progress display: without a "Canvas" holding a "ProgressBar", the
    // press ends here after its sound.
    if (!bar) return;
    bar->setActive(true);
    startTask(loadSceneAsync("Level" + std::to_string(LevelId), bar));
}

engine::Task LevelItem::loadSceneAsync(std::string sceneName, engine::GameObject* ProgressBar) {
    return SceneLoader::loadWithProgressBar(std::move(sceneName), ProgressBar, false);
}

} // namespace game
