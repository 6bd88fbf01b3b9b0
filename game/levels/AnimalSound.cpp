/*
 * Lets the player pick a click-sound set from a panel of icons, where a press either chooses the
 * set at once or asks for a reward video first. The stored flag list, read anew each time the
 * button opens the panel, decides which of the two a press does. For a locked set, videoAd leaves
 * the set's index in cur_animal_index and refreshUIAfterAdVideo later reads it, so the request
 * must come before the reward. Both ways end in setAnimalSound, which stores the choice and closes
 * the panel.
 */
#include "game/levels/AnimalSound.h"

#include <algorithm>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/audio/AudioManager.h"
#include "game/state/FlagList.h"
#include "game/state/PrefKeys.h"
#include "game/state/Tool.h"
#include "game/shell/AdManager.h"
#include "game/shell/DDO.h"

namespace game {

namespace {

constexpr std::string_view kShownDefault = PrefKeys::stringDefault(PrefKeys::animalSoundPP);
// One flag for each entry of setNames(), in the same order: here only "candy" is open.
constexpr const char* kRewardDefault = "1,0,0,0,0,0,0,0";

} // namespace

// Order and spelling both matter: a name's position is its index in the stored flag list, and the
// name itself forms the picture path and the sound name. Reordering would make flags already
// stored open other sets.
const std::vector<std::string>& AnimalSound::setNames() {
    static const std::vector<std::string> names{"candy", "cat", "dog", "pig", "bird", "qier", "haishi", "piano"};
    return names;
}

const engine::MethodTable& AnimalSound::methods() const {
    static const engine::MethodTable table{
        engine::method("animalSoundBtnClick", &AnimalSound::animalSoundBtnClick),
        engine::method("initAnimalSoundIcons", &AnimalSound::initAnimalSoundIcons),
        engine::method("removeAnimalIconListener", &AnimalSound::removeAnimalIconListener),
        engine::method("setAnimalSound", &AnimalSound::setAnimalSound),
        engine::method("videoAd", &AnimalSound::videoAd),
        engine::method("refreshUIAfterAdVideo", &AnimalSound::refreshUIAfterAdVideo),
    };
    return table;
}

void AnimalSound::play(const std::string& sound) {
    if (AudioManager* audio = AudioManager::instance.get()) audio->Play(sound);
}

void AnimalSound::start() {
    animalNameList = setNames();
    if (engine::Button* b = animalSoundBtn.get()) {
        // The handler holds a Ref and checks it at the press, so a press after this component has
        // gone does nothing.
        engine::Ref<AnimalSound> self(this);
        b->onClick.addListener([self] {
            if (AnimalSound* s = self.get()) s->animalSoundBtnClick();
        });
    }
    if (engine::GameObject* panel = animalIcons.get()) panel->setActive(false);
    showPicture(engine::Prefs::getString(PrefKeys::curAnimalSound, PrefKeys::stringDefault(PrefKeys::curAnimalSound)));
}

void AnimalSound::showPicture(const std::string& name) {
    engine::Button* b = animalSoundBtn.get();
    engine::Image* image = b ? b->gameObject()->getComponent<engine::Image>() : nullptr;
    if (!image) return;
    // A missing picture leaves the image empty (the engine refuses paths outside the assets).
    image->loadSprite(kPicturePath + name);
}

void AnimalSound::animalSoundBtnClick() {
    play("click2");
    engine::GameObject* panel = animalIcons.get();
    if (!panel) return;
    // The panel's own active state is the toggle; no separate flag has to be kept in step with it.
    if (panel->activeSelf()) {
        panel->setActive(false);
        removeAnimalIconListener();
    } else {
        panel->setActive(true);
        initAnimalSoundIcons();
    }
}

void AnimalSound::initAnimalSoundIcons() {
    engine::GameObject* content = animalIconContent.get();
    if (!content) return;
    // Handlers from an earlier call go first; otherwise a second call would leave two on an icon
    // and one press would act twice.
    removeAnimalIconListener();
    const std::vector<std::string> flags =
        Tool::string2List(engine::Prefs::getString(PrefKeys::animalSoundPP, kShownDefault), ",");
    engine::Transform& icons = content->transform();
    // Flag k belongs to child k: "1,0,1" opens icons 0 and 2 and locks icon 1. Icons beyond the
    // end of the list keep their look and get no handler.
    for (size_t k = 0; k < flags.size(); ++k) {
        if (static_cast<int>(k) >= icons.childCount()) {
            engine::Log::warning("AnimalSound: the stored list \"" +
                                 engine::Prefs::getString(PrefKeys::animalSoundPP, kShownDefault) +
                                 "\" has more entries than the panel has icons");
            break;
        }
        engine::GameObject* icon = icons.child(static_cast<int>(k))->gameObject();
        engine::Button* button = icon->getComponent<engine::Button>();
        const bool open = flags[k] == "1";
        // Done before the button check, so an icon without a button still shows whether it is
        // locked.
        if (icon->transform().childCount() > 0) icon->transform().child(0)->gameObject()->setActive(!open);
        if (!button) continue;
        engine::Ref<AnimalSound> self(this);
        engine::Ref<engine::GameObject> iconRef(icon);
        // The open state is fixed when the handler is attached, while the set's name is read from
        // the icon at the press.
        int id = button->onClick.addListener([self, iconRef, open] {
            AnimalSound* s = self.get();
            engine::GameObject* pressed = iconRef.get();
            if (!s || !pressed) return;
            const std::string name = pressed->name();
            if (open) s->setAnimalSound(name);
            else s->videoAd(name);
        });
        // The id is kept so that removal takes off just this handler and leaves others on the
        // button alone.
        iconListeners_.emplace_back(button, id);
    }
}

void AnimalSound::removeAnimalIconListener() {
    for (auto& [button, id] : iconListeners_)
        if (engine::Button* b = button.get()) b->onClick.removeListener(id);
    iconListeners_.clear();
}

void AnimalSound::setAnimalSound(const std::string& curAnimalSound) {
    // "cat" plays "cat_1"; "candy" has the plain click instead.
    play(curAnimalSound == "candy" ? "click2" : curAnimalSound + "_1");
    if (AdManager* ads = AdManager::instance.get()) ads->showInterstitial();
    engine::Prefs::setString(PrefKeys::curAnimalSound, curAnimalSound);
    engine::Prefs::save();
    showPicture(curAnimalSound);
    if (engine::GameObject* panel = animalIcons.get()) panel->setActive(false);
    removeAnimalIconListener();
}

void AnimalSound::videoAd(const std::string& curAnimalSound) {
    play("click2");
    auto it = std::find(animalNameList.begin(), animalNameList.end(), curAnimalSound);
    // "dog" gives 2; an unknown name gives -1, which the reward step turns away.
    cur_animal_index = it == animalNameList.end() ? -1 : static_cast<int>(it - animalNameList.begin());
    // Set before the video is requested, so the name is already in place when the reward is
    // routed.
    if (DDO* bridge = DDO::instance.get()) bridge->rewardVideoAd_eventName = "AnimalSound";
    if (AdManager* ads = AdManager::instance.get()) ads->showRewardVideo();
}

void AnimalSound::refreshUIAfterAdVideo() {
    if (cur_animal_index < 0 || static_cast<size_t>(cur_animal_index) >= animalNameList.size()) {
        engine::Log::warning("AnimalSound: a reward arrived with no known set asked for; nothing is opened");
        return;
    }
    try {
        // If storing the flag throws, the method returns early and the current choice stays as it
        // was.
        FlagList::set(PrefKeys::animalSoundPP, cur_animal_index, kRewardDefault);
    } catch (const std::exception& e) {
        engine::Log::error(std::string("AnimalSound: ") + e.what());
        return;
    }
    setAnimalSound(animalNameList[static_cast<size_t>(cur_animal_index)]);
}

} // namespace game
