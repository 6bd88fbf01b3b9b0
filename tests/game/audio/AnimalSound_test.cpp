// The click-sound picker of a board scene, driven through real presses on its button and
// icons, with the shell's bridge behind a recording host and the sound table on OpenAL
// Soft's loopback device.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/HeadlessRunner.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/RecordingHost.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"
#include "engine/core/Engine.h"
#include "game/levels/AnimalSound.h"
#include "game/audio/AudioManager.h"
#include "game/scenes/SceneTable.h"
#include "game/shell/AdManager.h"
#include "game/shell/DDO.h"
#include "game/shell/EscapeManager.h"
#include "game/shell/ShellObjects.h"
#include "game/shell/ShellTestSupport.h"

namespace {

using game::AnimalSound;
using game::AudioManager;

// Drives the click-sound picker of a loaded board the way a player would and checks what each
// press leaves behind: the sound heard, the stored keys, the host calls, the picture and the
// panel. A test sets its preferences first, then opens the board, presses the picker button to
// show the icons, and taps one of them. Locked sets take a further turn through the host, which is
// asked for a video and later delivers the reward as a message. The sound table, the preferences
// and the recording host are shared state, so tests silence or clear them just before the press
// they want to measure.
class AnimalSoundTest : public shell_test::ShellTest {
protected:
    // The fixed seed makes the random variant draws repeat from run to run. The scenes have to be
    // registered before openBoard can load one by name.
    AnimalSoundTest() : ShellTest(engine::Engine::Config{.randomSeed = 99}, true) {
        engine::UiSystem::current().setScreenSizeOverride({720, 1280});
        game::SceneTable::registerAll();
    }

    /// Loads free level 1 and returns its picker.
    AnimalSound* openBoard() {
        // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void.
        // A failed load shows up as a null picker instead, which is why callers assert the result
        // before using it.
        EXPECT_TRUE(run.loadScene("level1"));
        run.step(2);
        engine::GameObject* o = engine::find(AnimalSound::kObjectName);
        return o ? o->getComponent<AnimalSound>() : nullptr;
    }
    // Finds an icon by using the set name as the child's name under the panel's content, and gives
    // null when there is no such child. tapIcon, lockShown and iconHandlers use the result
    // unchecked, so they must be given names that exist.
    engine::GameObject* icon(AnimalSound* a, const std::string& set) {
        engine::Transform* t = a->animalIconContent->transform().find(set);
        return t ? t->gameObject() : nullptr;
    }
    void tapIcon(AnimalSound* a, const std::string& set) { tap(icon(a, set)->getComponent<engine::Button>()); }
    // Relies on the lock being the icon's first child. Reordering the icon's children would make
    // this read some other object.
    bool lockShown(AnimalSound* a, const std::string& set) {
        return icon(a, set)->transform().child(0)->gameObject()->activeSelf();
    }
    // Sums the press handlers over all icons, so a handler left over from an earlier opening shows
    // as a total above 8, and one not removed on closing as a total above 0.
    size_t iconHandlers(AnimalSound* a) {
        size_t n = 0;
        for (const std::string& set : AnimalSound::setNames())
            n += icon(a, set)->getComponent<engine::Button>()->onClick.listenerCount();
        return n;
    }
    std::string picture(AnimalSound* a) {
        const auto& sprite = a->animalSoundBtn->gameObject()->getComponent<engine::Image>()->sprite();
        return sprite ? sprite->name() : "";
    }
    engine::AudioSource* player(const std::string& name) {
        for (game::Sound& s : AudioManager::instance->sounds)
            if (s.name == name) return s.source.get();
        return nullptr;
    }
    // The "(none)" default keeps a key that was never written apart from one holding an empty
    // string.
    std::string stored(std::string_view key) { return engine::Prefs::getString(key, "(none)"); }
};

TEST_F(AnimalSoundTest, ANewPlayerSeesThePigAllSetsOpenAndHearsThePlainClick) {
    AnimalSound* a = openBoard();
    ASSERT_TRUE(a);
    EXPECT_EQ(picture(a), "animal_sound_pig");
    EXPECT_FALSE(a->animalIcons->activeSelf());

    silence();
    tap(a->animalSoundBtn.get());
    EXPECT_TRUE(a->animalIcons->activeSelf());
    EXPECT_EQ(playing(), "click2");
    for (const std::string& set : AnimalSound::setNames()) EXPECT_FALSE(lockShown(a, set)) << set;
    EXPECT_EQ(iconHandlers(a), 8u) << "one press handler an icon while the panel is open";

    silence();
    tap(a->animalSoundBtn.get());
    EXPECT_FALSE(a->animalIcons->activeSelf());
    EXPECT_EQ(playing(), "click2");
    EXPECT_EQ(iconHandlers(a), 0u);
    // Opening and closing without a choice must not write anything, so a new player stays on the
    // defaults.
    EXPECT_FALSE(engine::Prefs::hasKey("curAnimalSound"));
    EXPECT_FALSE(engine::Prefs::hasKey("animalSoundPP"));

    silence();
    AudioManager::instance->PlayRandomRange("click");
    EXPECT_EQ(playing(), "click") << "the pig picture, but the candy click";
}

TEST_F(AnimalSoundTest, ChoosingDogPlaysItRequestsAnInterstitialStoresAndCloses) {
    AnimalSound* a = openBoard();
    ASSERT_TRUE(a);
    tap(a->animalSoundBtn.get());
    silence();
    tapIcon(a, "dog");
    EXPECT_EQ(playing(), "dog_1");
    EXPECT_EQ(host->count("showFullVideo"), 1);
    EXPECT_EQ(stored("curAnimalSound"), "dog");
    EXPECT_EQ(picture(a), "animal_sound_dog");
    EXPECT_FALSE(a->animalIcons->activeSelf());
    EXPECT_EQ(iconHandlers(a), 0u);

    // Twenty draws make it likely that a wrong name or number would turn up. The prefix is
    // asserted before the number is parsed because std::stoi throws on text that is not a number:
    // "dog_7" passes the prefix check and gives 7.
    for (int i = 0; i < 20; ++i) {
        silence();
        AudioManager::instance->PlayRandomRange("click");
        const std::string p = playing();
        ASSERT_EQ(p.rfind("dog_", 0), 0u) << p;
        const int n = std::stoi(p.substr(4));
        EXPECT_TRUE(n >= 1 && n <= 8) << p;
    }
}

TEST_F(AnimalSoundTest, ChoosingCandyPlaysThePressSoundNotAVariant) {
    // Stored before the board opens, since the picture is expected to show dog without any press.
    engine::Prefs::setString("curAnimalSound", "dog");
    AnimalSound* a = openBoard();
    ASSERT_TRUE(a);
    EXPECT_EQ(picture(a), "animal_sound_dog");
    tap(a->animalSoundBtn.get());
    silence();
    tapIcon(a, "candy");
    EXPECT_EQ(playing(), "click2");
    EXPECT_EQ(stored("curAnimalSound"), "candy");
    EXPECT_EQ(picture(a), "animal_sound_candy");
    // Candy has no numbered variants, so a choice that tried to play "candy_1" would leave the
    // sound table's "not found" warning in the log.
    for (const auto& l : log.lines()) EXPECT_EQ(l.text.find("not found"), std::string::npos) << l.text;
}

TEST_F(AnimalSoundTest, ALockedCatAsksForAVideoAndTheRewardOpensAndChoosesIt) {
    // One flag for each set, 1 meaning open, in the picker's order: candy is first, cat second and
    // dog third. Here only candy is open.
    engine::Prefs::setString("animalSoundPP", "1,0,0,0,0,0,0,0");
    AnimalSound* a = openBoard();
    ASSERT_TRUE(a);
    // A recognisable value planted beforehand, so that the check after the tap can tell whether
    // the picker wrote to the parameter.
    game::DDO::instance->rewardVideoAd_eventName_param = "3";
    tap(a->animalSoundBtn.get());
    EXPECT_FALSE(lockShown(a, "candy"));
    for (const char* set : {"cat", "dog", "pig", "bird", "qier", "haishi", "piano"})
        EXPECT_TRUE(lockShown(a, set)) << set;

    silence();
    // Drops the calls recorded while the board loaded. The exact comparison of methods() then also
    // proves that no interstitial is requested before the reward.
    host->clear();
    tapIcon(a, "cat");
    EXPECT_EQ(playing(), "click2");
    EXPECT_EQ(host->methods(), std::vector<std::string>{"showRewardVideo"});
    EXPECT_EQ(game::DDO::instance->rewardVideoAd_eventName, "AnimalSound");
    EXPECT_EQ(game::DDO::instance->rewardVideoAd_eventName_param, "3") << "the parameter is left as it was";
    EXPECT_TRUE(a->animalIcons->activeSelf()) << "the panel waits for the reward";
    EXPECT_EQ(stored("animalSoundPP"), "1,0,0,0,0,0,0,0");

    silence();
    // The reward goes to the ad manager's object by name, as the host would send it, and the steps
    // let it reach the picker before the results are read.
    host->deliver(game::AdManager::kObjectName, "rewardVideoAdComplete");
    run.step(2);
    EXPECT_EQ(stored("animalSoundPP"), "1,1,0,0,0,0,0,0");
    EXPECT_EQ(stored("curAnimalSound"), "cat");
    EXPECT_EQ(playing(), "cat_1");
    EXPECT_EQ(host->count("showFullVideo"), 1) << "the choice after a reward asks for an interstitial too";
    EXPECT_EQ(picture(a), "animal_sound_cat");
    EXPECT_FALSE(a->animalIcons->activeSelf());

    tap(a->animalSoundBtn.get());
    EXPECT_FALSE(lockShown(a, "cat")) << "opening again reads the flags afresh";
    EXPECT_TRUE(lockShown(a, "dog"));
}

TEST_F(AnimalSoundTest, ARewardForASetAlreadyOpenWritesTheListBackAndChoosesIt) {
    engine::Prefs::setString("animalSoundPP", "1,0,0,0,0,0,0,0");
    AnimalSound* a = openBoard();
    ASSERT_TRUE(a);
    tap(a->animalSoundBtn.get());
    tapIcon(a, "dog");
    // The host calls back twice for one video: the second reward finds dog open.
    host->deliver(game::AdManager::kObjectName, "rewardVideoAdComplete");
    run.step(2);
    // Overwrites the choice made by the first reward. Without this, "dog" would still be stored
    // from before and the second reward could do nothing unnoticed.
    engine::Prefs::setString("curAnimalSound", "pig");
    silence();
    host->deliver(game::AdManager::kObjectName, "rewardVideoAdComplete");
    run.step(2);
    // Only the third flag has changed: the second reward neither toggles dog back nor adds an
    // entry.
    EXPECT_EQ(stored("animalSoundPP"), "1,0,1,0,0,0,0,0");
    EXPECT_EQ(stored("curAnimalSound"), "dog");
    EXPECT_EQ(playing(), "dog_1");
    EXPECT_EQ(host->count("showFullVideo"), 2);
}

TEST_F(AnimalSoundTest, ARewardForAnUnknownSetStoresNothing) {
    AnimalSound* a = openBoard();
    ASSERT_TRUE(a);
    engine::sendMessage(a->gameObject(), "videoAd", std::string("wolf"));
    // -1 marks a name that is not in the set list. The reward that follows must respect it: no
    // flag opened, no choice stored and no interstitial requested.
    EXPECT_EQ(a->cur_animal_index, -1);
    host->deliver(game::AdManager::kObjectName, "rewardVideoAdComplete");
    run.step(2);
    EXPECT_FALSE(engine::Prefs::hasKey("animalSoundPP"));
    EXPECT_FALSE(engine::Prefs::hasKey("curAnimalSound"));
    EXPECT_EQ(host->count("showFullVideo"), 0);
    EXPECT_EQ(picture(a), "animal_sound_pig");
}

} // namespace
