/*
 * Fills the level select from saved preferences, first the bonus list and then the free list, and
 * opens on the bonus tab. Tiles are matched to levels by their position under "Content", so the
 * order of the children there is the numbering. The unlock button changes no level itself: it
 * leaves a reward name in DDO and asks for a video. The reward methods, which can be called by
 * name through the method table, write the new state to the preferences and then bring the tiles
 * up to date.
 */
#include "game/levels/Level.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/audio/AudioManager.h"
#include "game/lookup/SceneSearch.h"
#include "game/state/FlagList.h"
#include "game/levels/LevelItem.h"
#include "game/state/PrefKeys.h"
#include "game/picture/PictureLibrary.h"
#include "game/state/Tool.h"
#include "game/levels/VipItem.h"
#include "game/shell/AdManager.h"
#include "game/shell/Channel.h"
#include "game/shell/DDO.h"
#include "game/shell/EscapeManager.h"

namespace game {

// The flags are single characters with a comma between them, so n levels take n + (n - 1)
// characters: three levels would be "0,0,0", 5 characters.
static_assert(PrefKeys::stringDefault(PrefKeys::vipPP).size() == 2 * PictureLibrary::kBonusLevels - 1,
              "the stored bonus flags hold one flag for each bonus level");

namespace {

bool adsOn() { return engine::Prefs::getString(PrefKeys::AD, PrefKeys::on) == PrefKeys::on; }

// Switches the whole object that carries the component, children included; a null component is
// skipped.
void show(engine::Component* c, bool on) {
    if (c) c->gameObject()->setActive(on);
}

void show(const engine::Ref<engine::GameObject>& obj, bool on) {
    if (obj) obj->setActive(on);
}

void takeLook(engine::Button* button, const engine::Image* look) {
    if (!button || !look) return;
    if (auto* img = button->gameObject()->getComponent<engine::Image>()) img->setLook(*look);
}

// Gives null both for an unset list and for one without "Content", so one test covers both cases
// in the callers.
engine::GameObject* content(const engine::Ref<engine::GameObject>& list) {
    return list ? SceneSearch::FindDeep<engine::GameObject>(list->transform(), "Content") : nullptr;
}

void playClick() {
    if (AudioManager::instance) AudioManager::instance->Play("click2");
}

} // namespace

const engine::MethodTable& Level::methods() const {
    // Built on the first call and shared by all instances. The strings are the names callers use,
    // so renaming a method must leave its string alone.
    static const engine::MethodTable table{
        engine::method("genNew", &Level::genNew),
        engine::method("genAll", &Level::genAll),
        engine::method("loadNew", &Level::loadNew),
        engine::method("loadAll", &Level::loadAll),
        engine::method("back", &Level::back),
        engine::method("unlock", &Level::unlock),
        engine::method("refreshUIAfterAdVideo", &Level::refreshUIAfterAdVideo),
        engine::method("refreshVipAfterAdVideo", &Level::refreshVipAfterAdVideo),
    };
    return table;
}

void Level::start() {
    engine::GameObject* videoAdIcon = engine::find("videoAdIcon");
    if (!videoAdIcon) {
        // Leaving here skips everything below: no tiles are set up, no button gets a listener and
        // no Escape function is registered.
        engine::Log::warning("Level: no shown \"videoAdIcon\"; the level select is not set up");
        return;
    }
    videoAdIcon->setActive(adsOn());

    if (Channel::levelSelectHostCalls()) {
        DDO::callAndroid("enterGame");
        DDO::callAndroid("loadFullVideo");
        DDO::callAndroid("loadRewardVideo");
    }

    genNew();
    genAll();
    // Comes after both lists are filled, so the screen starts with the bonus list shown, the free
    // list hidden and the unlock button off.
    loadNew();

    // The listener keeps a Ref and tests it, so a click that comes when the component is gone does
    // nothing. back() makes no sound of its own, which is why the click is played in the listener.
    engine::Ref<Level> self = this;
    if (backBtn)
        backBtn->onClick.addListener([self] {
            if (!self) return;
            playClick();
            self->back();
        });
    if (unlockBtn) unlockBtn->onClick.addListener(this, &Level::unlock);
    if (newBtn) newBtn->onClick.addListener(this, &Level::loadNew);
    if (allBtn) allBtn->onClick.addListener(this, &Level::loadAll);

    EscapeManager::AddEscapeButonFunction("back", "");
    if (AdManager::instance) AdManager::instance->hideBannerAd();
}

void Level::genNew() {
    // The ad switch matters only while no flags are stored: with ads on every bonus level starts
    // as "0" (closed), with ads off as "1" (open).
    const std::string value =
        engine::Prefs::getString(PrefKeys::vipPP, FlagList::make(PictureLibrary::kBonusLevels, adsOn() ? '0' : '1'));
    const std::vector<std::string> flags = Tool::string2List(value, ",");
    engine::GameObject* list = content(newScrollView);
    if (!list) return;
    engine::Transform& tiles = list->transform();
    for (int i = 0; i < tiles.childCount(); ++i) {
        auto* tile = tiles.child(i)->gameObject()->getComponent<VipItem>();
        // A tile beyond the end of the flags counts as closed. With "1,0" stored, tile 1 is open
        // and tiles 2, 3 and later are locked.
        const bool open = static_cast<size_t>(i) < flags.size() && flags[static_cast<size_t>(i)] == "1";
        if (tile) tile->Init(i + 1, !open);
    }
}

void Level::genAll() {
    const int L = engine::Prefs::getInt(PrefKeys::level, PrefKeys::levelDefault);
    if (L == PictureLibrary::kFreeLevels) show(unlockBtn.get(), false);
    engine::GameObject* list = content(allScrollView);
    if (!list) return;
    engine::Transform& tiles = list->transform();
    // The stored level is the highest open one: with 10 stored, tiles 1 to 10 are open and 11
    // onwards are locked.
    for (int i = 0; i < tiles.childCount(); ++i)
        if (auto* tile = tiles.child(i)->gameObject()->getComponent<LevelItem>()) tile->Init(i + 1, i + 1 > L);
}

// Switching tabs only changes which list is active and swaps the button looks; the tiles are not
// set up again.
void Level::loadNew() {
    takeLook(newBtn.get(), purpleBtnBg.get());
    takeLook(allBtn.get(), yellowBtnBg.get());
    show(unlockBtn.get(), false);
    show(newScrollView, true);
    show(allScrollView, false);
}

void Level::loadAll() {
    takeLook(newBtn.get(), yellowBtnBg.get());
    takeLook(allBtn.get(), purpleBtnBg.get());
    show(unlockBtn.get(), true);
    show(newScrollView, false);
    show(allScrollView, true);
}

void Level::back() { engine::SceneManager::loadScene("Home"); }

void Level::unlock() {
    playClick();
    if (!DDO::instance || !AdManager::instance) {
        engine::Log::warning("Level: no bridge or ad facade to ask for the reward video");
        return;
    }
    // Written before the video is requested, so that the name is already in place when the reward
    // comes.
    DDO::instance->rewardVideoAd_eventName = "UnlockLevel";
    AdManager::instance->showRewardVideo();
}

void Level::refreshUIAfterAdVideo() {
    const int L = engine::Prefs::getInt(PrefKeys::level, PrefKeys::levelDefault);
    // Moves to the end of the next block: 7 becomes 10, 10 becomes 20, and 20 becomes the last
    // free level. Values outside 1 to 19 also go to the last free level.
    const int next = (L >= 1 && L <= 9) ? 10 : (L >= 10 && L <= 19) ? 20 : PictureLibrary::kFreeLevels;
    engine::Prefs::setInt(PrefKeys::level, next);
    // genAll reads the level back from the preferences, so the new value has to be stored before
    // the tiles are rebuilt.
    engine::Prefs::save();
    genAll();
}

void Level::refreshVipAfterAdVideo() {
    const std::string param = DDO::instance ? DDO::instance->rewardVideoAd_eventName_param : std::string();
    const int id = Tool::intValue(param, 0);
    try {
        // Bonus levels count from 1 and flags from 0, so level 3 is flag 2. An index without a
        // flag throws, and the handler returns before any tile is touched.
        FlagList::set(PrefKeys::vipPP, id - 1, FlagList::make(PictureLibrary::kBonusLevels, '0'));
    } catch (const std::out_of_range& e) {
        engine::Log::warning(std::string("Level: bonus level ") + std::to_string(id) + " has no flag: " + e.what());
        return;
    }
    if (!newScrollView) return;
    // Bonus tiles are named by their plain number, so the id finds the tile directly and the other
    // tiles stay untouched.
    engine::GameObject* tile = SceneSearch::FindChildObject(*newScrollView, std::to_string(id));
    engine::GameObject* icon = tile ? SceneSearch::FindChildObject(*tile, "ad_video_icon") : nullptr;
    if (icon) icon->setActive(false);
}

} // namespace game
