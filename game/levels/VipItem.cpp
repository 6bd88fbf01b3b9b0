/*
 * Runs one bonus tile from a single press handler. awake ties the handler to the button, and Init
 * sets the number and the lock. OnClick reads the lock from the video icon itself, so hiding the
 * icon from outside is enough to open the tile.
 */
#include "game/levels/VipItem.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/audio/AudioManager.h"
#include "game/lookup/SceneSearch.h"
#include "game/shell/SceneLoader.h"
#include "game/shell/AdManager.h"
#include "game/shell/DDO.h"

namespace game {

const engine::MethodTable& VipItem::methods() const {
    static const engine::MethodTable table{engine::method("OnClick", &VipItem::OnClick)};
    return table;
}

void VipItem::awake() {
    engine::Button* button = levelItem ? levelItem->getComponent<engine::Button>() : nullptr;
    if (!button) {
        engine::Log::warning("VipItem: \"levelItem\" has no button to press");
        return;
    }
    button->onClick.addListener(this, &VipItem::OnClick);
}

void VipItem::Init(int id, bool isLock) {
    LevelId = id;
    if (ad_video_icon) ad_video_icon->setActive(isLock);
}

void VipItem::OnClick() {
    if (AudioManager::instance) AudioManager::instance->Play("click2");
    if (ad_video_icon && ad_video_icon->activeSelf()) {
        if (!DDO::instance || !AdManager::instance) {
            engine::Log::warning("VipItem: no bridge or ad facade to ask for the reward video");
            return;
        }
        // The bridge fields go first, so that the reward names this tile when it arrives, even if
        // that is during the call below.
        DDO::instance->rewardVideoAd_eventName = "UnlockVip";
        DDO::instance->rewardVideoAd_eventName_param = std::to_string(LevelId);
        AdManager::instance->showRewardVideo();
        return;
    }
    engine::GameObject* canvas = engine::find("Canvas");
    // The bar is looked for by walking the tree, which reaches it while it is hidden. It is shown
    // before the load task gets it.
    engine::GameObject* bar = canvas ? SceneSearch::FindChildObject(*canvas, "ProgressBar") : nullptr;
    if (!bar) return;
    bar->setActive(true);
    startTask(loadSceneAsync("Vip" + std::to_string(LevelId), bar));
}

engine::Task VipItem::loadSceneAsync(std::string sceneName, engine::GameObject* ProgressBar) {
    return SceneLoader::loadWithProgressBar(std::move(sceneName), ProgressBar, true);
}

} // namespace game
