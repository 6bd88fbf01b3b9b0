// The settings, feedback and share dialogs, opened from the main menu through the popup opener
// and driven through real presses, slider drags and typed text, with the sound table on
// OpenAL Soft's loopback device and the shell's bridge behind a recording host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/HeadlessRunner.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/Localization.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/RecordingHost.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"
#include "game/audio/AudioManager.h"
#include "game/dialogs/Dialog_Feedback.h"
#include "engine/platform/AppFacilities.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "game/shell/Constant.h"
#include "game/dialogs/Dialog_Setting.h"
#include "game/dialogs/Dialog_Share.h"
#include "game/lookup/SceneSearch.h"
#include "game/levels/LevelItem.h"
#include "game/state/PrefKeys.h"
#include "game/scenes/SceneTable.h"
#include "game/shell/DDO.h"
#include "game/shell/EscapeManager.h"
#include "game/shell/ShellObjects.h"
#include "game/shell/ShellTestSupport.h"
#include "game/picture/PictureLibrary.h"

namespace {

using engine::Localization;
using engine::Prefs;
using game::AudioManager;

// Tests call loadPage() before open(), because open() looks its opener up in the loaded page;
// part() then reaches into the returned dialog by path. Pointers into a dialog serve for one
// opening: after a close, the tests call open() again and look the parts up anew.
class DialogsTest : public shell_test::ShellTest {
protected:
    DialogsTest() : ShellTest({}, true) {
        // With this size one canvas unit is one window pixel. dragToStart() relies on that when it
        // subtracts a sizeDelta, which is in canvas units, from a point on the screen.
        engine::UiSystem::current().setScreenSizeOverride({720, 1280});
        // The scenes must be registered before loadPage() can load one by its name.
        game::SceneTable::registerAll();
    }

    void loadPage() {
        // A fatal assertion returns from this helper, not from the test that called it, so a
        // failed load is recorded and the test runs on to its own checks of the dialog.
        ASSERT_TRUE(run.loadScene("Home"));
        run.step(2);
    }
    /// Presses the page's opener and lets the open animation finish; the dialog's copy.
    engine::GameObject* open(const char* opener, const char* dialog) {
        engine::GameObject* button = engine::find(opener);
        // GoogleTest's fatal assertions need a function that returns void. This one returns a
        // pointer, so it records the failure and hands back null, which the callers check with
        // their own ASSERT_TRUE.
        EXPECT_TRUE(button) << opener;
        if (!button) return nullptr;
        tap(button->getComponent<engine::Button>());
        run.step(20);
        return engine::find(dialog);
    }
    // Gives null for a null dialog, for a path that leads nowhere and for an object without the
    // component. The path is relative to the dialog and may name nested children, as in
    // "ResetBox/formatTg".
    template <class T>
    T* part(engine::GameObject* dialog, const char* path) {
        engine::Transform* t = dialog ? dialog->transform().find(path) : nullptr;
        return t ? t->gameObject()->getComponent<T>() : nullptr;
    }
    /// Drags a slider's handle to the left end of its track and beyond.
    void dragToStart(engine::Slider* s) {
        engine::RectTransform* handle =
            engine::UiFactory::rect(s->transform().find("Handle Slide Area/Handle")->gameObject());
        glm::vec2 from = handle->screenCenter();
        // The target is a whole slider width left of the centre, so half a width past the left
        // end. For a slider 400 wide and centred at x = 360, the left end is at 160 and the
        // pointer goes to -40. The overshoot makes the value reach exactly 0 wherever on the
        // handle the drag began.
        glm::vec2 to =
            engine::UiFactory::rect(s)->screenCenter() - glm::vec2(engine::UiFactory::rect(s)->sizeDelta().x, 0);
        run.input().feedPointerDown(from);
        run.step();
        // The pointer travels in six equal moves with a frame after each, so the slider sees a
        // drag and not one jump. At i = 3 it is half-way, and at i = 6 it is at the point where it
        // is then released.
        for (int i = 1; i <= 6; ++i) {
            run.input().feedPointerMove(from + (to - from) * (static_cast<float>(i) / 6.0f));
            run.step();
        }
        run.input().feedPointerUp(to);
        run.step();
    }
    void type(engine::InputField* f, const std::string& text) {
        ASSERT_TRUE(f);
        tap(f);
        // The field has been tapped, but no text event is fed for an empty string. The text a
        // field held before stays, so a caller that wants an empty field has to reset it first.
        if (text.empty()) return;
        run.input().feedText(text);
        run.step();
    }
    /// The loudest sample of the mix, only the music playing, after the mixer's short
    /// de-click ramp of a gain change (1024 samples, 23 ms).
    float musicPeak() {
        silence();
        engine::AudioDevice& device = run.engine().service<engine::AudioDevice>();
        device.render(1024);
        std::vector<float> out = device.render(8192);
        // Samples swing to both sides of zero, so their absolute values are compared. Starting at
        // 0 makes complete silence come out as exactly 0, which the music slider's test checks
        // for.
        float peak = 0;
        for (float v : out) peak = std::max(peak, std::fabs(v));
        return peak;
    }
    /// Every localized text on screen shows its key's text in the current language.
    void expectAllTextsCurrent() {
        // Counts the texts that were compared. Without the minimum below, a screen on which no
        // localized text was found would pass with nothing checked.
        int seen = 0;
        engine::detail::forEachLoadedObject(
            [&](engine::GameObject& o) {
                // Returning true keeps the walk going. Hidden objects are passed over, so a text
                // in a hidden part of the scene is neither compared nor counted.
                if (!o.activeInHierarchy()) return true;
                auto* l = o.getComponent<engine::LocalizedText>();
                auto* t = o.getComponent<engine::Text>();
                if (!l || !t) return true;
                ++seen;
                EXPECT_EQ(t->text(), Localization::text(l->key())) << o.name();
                return true;
            },
            false);
        EXPECT_GT(seen, 10);
    }
};

// --- Settings ---------------------------------------------------------------------------

TEST_F(DialogsTest, PausingInTheBackgroundIsOffUntilThePlayerTurnsItOnAndIsStoredAtOnce) {
    loadPage();
    engine::GameObject* d = open("settingBtn", "Dialog_Setting");
    ASSERT_TRUE(d);
    auto* toggle = part<engine::Toggle>(d, "pauseInBackground_toggle");
    ASSERT_TRUE(toggle);
    EXPECT_FALSE(toggle->isOn());
    tap(toggle);
    // Read while the dialog is still open, so the value must come from the toggle itself and not
    // from closing. The fallback 0 differs from the expected 1, so a missing key fails.
    EXPECT_EQ(Prefs::getInt("pauseInBackground", 0), 1);
    tap(part<engine::Button>(d, "closeBtn"));
    run.step(60);
    d = open("settingBtn", "Dialog_Setting");
    ASSERT_TRUE(d);
    EXPECT_TRUE(part<engine::Toggle>(d, "pauseInBackground_toggle")->isOn());
}

TEST_F(DialogsTest, SettingsOpenAtTheStoredValuesAndWriteNothing) {
    loadPage();
    engine::GameObject* d = open("settingBtn", "Dialog_Setting");
    ASSERT_TRUE(d);
    EXPECT_FLOAT_EQ(part<engine::Slider>(d, "bgVolume_slider")->value(), 0.5f);
    EXPECT_FLOAT_EQ(part<engine::Slider>(d, "effectVolume_slider")->value(), 0.5f);
    EXPECT_FALSE(part<engine::Toggle>(d, "ResetBox/formatTg")->isOn());
    // The sliders show defaults at this point. No key of the table may be in the store, or merely
    // looking at the settings would fix today's defaults as the player's own choice.
    for (const auto& e : game::PrefKeys::table()) EXPECT_FALSE(Prefs::hasKey(e.key)) << e.key;
    EXPECT_FALSE(Prefs::hasKey(Localization::kPrefKey));
    EXPECT_FLOAT_EQ(AudioManager::instance->bgMusic->volume(), 0.5f);

    // Changes the store behind the open dialog, without its sliders. The next opening has to show
    // 0.2 and 0.9, while the music stays at 0.5 because no slider was moved.
    Prefs::setFloat("bgVolume", 0.2f);
    Prefs::setFloat("effectVolume", 0.9f);
    tap(part<engine::Button>(d, "closeBtn"));
    run.step(20);
    d = open("settingBtn", "Dialog_Setting");
    ASSERT_TRUE(d);
    EXPECT_FLOAT_EQ(part<engine::Slider>(d, "bgVolume_slider")->value(), 0.2f);
    EXPECT_FLOAT_EQ(part<engine::Slider>(d, "effectVolume_slider")->value(), 0.9f);
    EXPECT_FLOAT_EQ(AudioManager::instance->bgMusic->volume(), 0.5f) << "opening does not touch the music";
}

TEST_F(DialogsTest, TheMusicSliderSilencesTheMusicAtOnceAndStoresZero) {
    loadPage();
    // Shows that the music can be heard to begin with. Otherwise the silence measured after the
    // drag would prove nothing.
    EXPECT_GT(musicPeak(), 0.01f) << "the music plays at the default volume";
    engine::GameObject* d = open("settingBtn", "Dialog_Setting");
    ASSERT_TRUE(d);
    dragToStart(part<engine::Slider>(d, "bgVolume_slider"));
    EXPECT_FLOAT_EQ(part<engine::Slider>(d, "bgVolume_slider")->value(), 0.0f);
    EXPECT_FLOAT_EQ(AudioManager::instance->bgMusic->volume(), 0.0f);
    EXPECT_FLOAT_EQ(musicPeak(), 0.0f) << "the music is silent before the dialog closes";
    // The fallback -1 lies outside the slider's results, so a key that was never written cannot
    // pass for a stored 0.
    EXPECT_FLOAT_EQ(Prefs::getFloat("bgVolume", -1), 0.0f);

    // Quiets what is still sounding, so that playing() names just the sound of the press that
    // follows. It is read straight after the tap, before the frames in which the dialog closes.
    silence();
    tap(part<engine::Button>(d, "closeBtn"));
    EXPECT_EQ(playing(), "close");
    run.step(20);
    EXPECT_FALSE(engine::find("Dialog_Setting")) << "closed and removed";
    EXPECT_FLOAT_EQ(Prefs::getFloat("bgVolume", -1), 0.0f) << "closing keeps the change";
}

TEST_F(DialogsTest, TheEffectSliderStoresItsValueAndTheOverallSliderDoesNothing) {
    loadPage();
    engine::GameObject* d = open("settingBtn", "Dialog_Setting");
    ASSERT_TRUE(d);
    dragToStart(part<engine::Slider>(d, "globalVolume_slider"));
    EXPECT_FLOAT_EQ(part<engine::Slider>(d, "globalVolume_slider")->value(), 0.0f);
    // The slider itself moved to 0, but neither the store nor the music's volume may follow it.
    for (const auto& e : game::PrefKeys::table()) EXPECT_FALSE(Prefs::hasKey(e.key)) << e.key;
    EXPECT_FLOAT_EQ(AudioManager::instance->bgMusic->volume(), 0.5f);

    dragToStart(part<engine::Slider>(d, "effectVolume_slider"));
    EXPECT_FLOAT_EQ(Prefs::getFloat("effectVolume", -1), 0.0f);
    EXPECT_FALSE(Prefs::hasKey("bgVolume"));
    // The press itself plays "click2", and by then that sound's source must have taken the stored
    // effect volume of 0.
    tap(part<engine::Button>(d, "saveBtn"));
    for (game::Sound& s : AudioManager::instance->sounds)
        if (s.name == "click2") {
            EXPECT_FLOAT_EQ(s.source->volume(), 0.0f) << "the next press sound uses the new volume";
        }
}

// One starting language, the dropdown index it is shown at, and the language in force after
// another entry is picked. The indices are 0 for English, 1 for zh-CN and 2 for zh-TW. A language
// that is not in the list, such as "ja", is shown at 0.
struct LanguageCase {
    const char* current;
    int shown;
    const char* chosenAfter;
};

TEST_F(DialogsTest, TheLanguageChoiceShowsTheCurrentLanguageAndRelabelsTheScreenAtOnce) {
    const LanguageCase cases[] = {{"zh-CN", 1, "en"}, {"en", 0, "zh-CN"}, {"zh-TW", 2, "zh-CN"}, {"ja", 0, "zh-CN"}};
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.current);
        // The previous round stored its choice of language. A new, empty store is needed so that
        // the check for a missing language key below holds in each round.
        Prefs::install(std::make_unique<engine::PrefStore>(""));
        Localization::setLanguage(c.current, false);
        loadPage();
        engine::GameObject* d = open("settingBtn", "Dialog_Setting");
        ASSERT_TRUE(d);
        auto* language = part<engine::Dropdown>(d, "languageType_dropdown");
        EXPECT_EQ(language->value(), c.shown);
        EXPECT_FALSE(Prefs::hasKey(Localization::kPrefKey));

        tap(language);
        ASSERT_TRUE(language->expanded());
        // Picks an entry other than the one shown, so that the choice is a real change. When zh-CN
        // is shown (1), entry 0 gives English; for the values 0 and 2, entry 1 gives zh-CN.
        engine::GameObject* item = engine::find(c.shown == 1 ? "Item 0" : "Item 1");
        ASSERT_TRUE(item);
        tap(engine::UiFactory::rect(item)->screenCenter());
        EXPECT_EQ(Localization::language(), c.chosenAfter);
        EXPECT_EQ(Prefs::getString(Localization::kPrefKey, "(none)"), c.chosenAfter) << "kept for later starts";
        // The std::string makes this a comparison of characters; two const char pointers would be
        // compared by address.
        EXPECT_EQ(part<engine::Text>(d, "Title")->text(), std::string(c.chosenAfter) == "en" ? "Settings" : "设置");
        expectAllTextsCurrent();
    }
}

TEST_F(DialogsTest, ThePenToggleIsStoredAtOnceAndReopensAsLeft) {
    loadPage();
    engine::GameObject* d = open("settingBtn", "Dialog_Setting");
    ASSERT_TRUE(d);
    EXPECT_FALSE(part<engine::Toggle>(d, "penTg")->isOn()) << "the rules' pen by default";
    tap(part<engine::Toggle>(d, "penTg"));
    // The setting is kept as the text "true" or "false", not as a number. The empty fallback tells
    // a missing key from a stored "false", which matters at the end, where switching off must
    // write "false" and not remove the key.
    EXPECT_EQ(Prefs::getString("penUnderPointer", ""), "true");
    tap(part<engine::Button>(d, "closeBtn"));
    run.step(20);
    d = open("settingBtn", "Dialog_Setting");
    ASSERT_TRUE(d);
    EXPECT_TRUE(part<engine::Toggle>(d, "penTg")->isOn());
    tap(part<engine::Toggle>(d, "penTg"));
    EXPECT_EQ(Prefs::getString("penUnderPointer", ""), "false");
}

TEST_F(DialogsTest, SaveWithoutResetOnlyClosesAndPlaysThePressSound) {
    // Both values differ from the fallback 1 used in the checks below, so an erased key would show
    // up as 1 instead of 7 or 5.
    Prefs::setInt("level", 7);
    Prefs::setInt("autoCount", 5);
    loadPage();
    engine::GameObject* d = open("settingBtn", "Dialog_Setting");
    ASSERT_TRUE(d);
    silence();
    tap(part<engine::Button>(d, "saveBtn"));
    EXPECT_EQ(playing(), "click2");
    run.step(20);
    EXPECT_FALSE(engine::find("Dialog_Setting"));
    EXPECT_EQ(Prefs::getInt("level", 1), 7);
    EXPECT_EQ(Prefs::getInt("autoCount", 1), 5);
}

TEST_F(DialogsTest, SaveWithResetErasesEverythingAndTheGameGoesOnAsForANewPlayer) {
    // This test needs a store on disk, because it reads the file again at the end. The directory
    // is emptied first, so that a file left by an interrupted run cannot influence the result.
    const std::filesystem::path dir = std::filesystem::path(GM_TEST_BINARY_DIR) / "dialogs-reset";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "prefs.sqlite";
    Prefs::install(std::make_unique<engine::PrefStore>(file));
    Prefs::setInt("level", 12);
    Prefs::setInt("autoCount", 4);
    Prefs::setString("firstOpenGame", "false");
    Prefs::setString("IS_AGREE_YINGSI", "true");
    Prefs::setString("curAnimalSound", "cat");
    Prefs::setFloat("bgVolume", 0.8f);
    Localization::setLanguage(Localization::kChinese);
    // Puts the old values into the file before the reset. If they had never been written, finding
    // the file empty at the end would not show that the erase reached it.
    ASSERT_TRUE(Prefs::save());
    AudioManager::instance->updateBgMusicVolume(0.8f); // as a start with the stored volume would

    loadPage();
    engine::GameObject* d = open("settingBtn", "Dialog_Setting");
    ASSERT_TRUE(d);
    tap(part<engine::Toggle>(d, "ResetBox/formatTg"));
    // Checked before saving, because with this toggle off the same button just closes the dialog
    // and keeps the progress.
    ASSERT_TRUE(part<engine::Toggle>(d, "ResetBox/formatTg")->isOn());
    tap(part<engine::Button>(d, "saveBtn"));
    run.step(20);
    EXPECT_FALSE(engine::find("Dialog_Setting"));

    for (const auto& e : game::PrefKeys::table()) EXPECT_FALSE(Prefs::hasKey(e.key)) << e.key;
    EXPECT_FALSE(Prefs::hasKey(Localization::kPrefKey));
    // With the keys gone, these reads return the fallbacks given here, which are the values of a
    // new player.
    EXPECT_EQ(Prefs::getInt("autoCount", 1), 1) << "one charge";
    EXPECT_EQ(Prefs::getInt("level", 1), 1) << "only level 1 open";
    EXPECT_EQ(Prefs::getString("IS_AGREE_YINGSI", "false"), "false") << "the privacy question comes back on APK";
    EXPECT_EQ(Localization::language(), Localization::kChinese) << "the language stays until the next start";
    EXPECT_FLOAT_EQ(AudioManager::instance->bgMusic->volume(), 0.8f) << "the music keeps its volume";

    // The scene runs on: the page opens the dialog again, now at the defaults.
    run.step(30);
    EXPECT_EQ(engine::SceneManager::activeScene().name(), "Home");
    d = open("settingBtn", "Dialog_Setting");
    ASSERT_TRUE(d);
    EXPECT_FLOAT_EQ(part<engine::Slider>(d, "bgVolume_slider")->value(), 0.5f);

    // The board's HUD now shows the one charge of a new player.
    ASSERT_TRUE(run.loadScene("level1"));
    run.step(3);
    engine::GameObject* charges = engine::find("autoCountText");
    ASSERT_TRUE(charges);
    EXPECT_EQ(charges->getComponent<engine::Text>()->text(), "1");
    // And the level select opens only level 1.
    ASSERT_TRUE(run.loadScene("Level"));
    run.step(2);
    ASSERT_TRUE(engine::find("allBtn"));
    tap(engine::find("allBtn")->getComponent<engine::Button>());
    // From here to the end of the test this name hides the fixture's open(), so no further dialog
    // can be opened below without renaming it.
    std::vector<int> open;
    int tiles = 0;
    engine::GameObject* list = engine::find("allScrollView");
    ASSERT_TRUE(list);
    engine::GameObject* content = game::SceneSearch::FindChildObject(*list, "Content");
    ASSERT_TRUE(content);
    // Children without a LevelItem are skipped. A tile counts as open when its lock cover exists
    // and is switched off. The number of tiles is checked as well, so that a list with just the
    // first tile built could not pass as "only level 1 open".
    for (int i = 0; i < content->transform().childCount(); ++i)
        if (auto* item = content->transform().child(i)->gameObject()->getComponent<game::LevelItem>()) {
            ++tiles;
            if (item->lockBg && !item->lockBg->activeSelf()) open.push_back(item->LevelId);
        }
    EXPECT_EQ(tiles, game::PictureLibrary::kFreeLevels);
    EXPECT_EQ(open, std::vector<int>{1});

    // The next start reads an empty store (the erase is written when the game quits).
    Prefs::install(std::make_unique<engine::PrefStore>(""));
    Prefs::install(std::make_unique<engine::PrefStore>(file));
    for (const auto& e : game::PrefKeys::table()) EXPECT_FALSE(Prefs::hasKey(e.key)) << e.key;
    EXPECT_FALSE(Prefs::hasKey(Localization::kPrefKey));
    // Lets go of the file before its directory is removed, and leaves the engine with a store that
    // has no file.
    Prefs::install(std::make_unique<engine::PrefStore>(""));
    std::filesystem::remove_all(dir);
}

// --- Feedback ---------------------------------------------------------------------------

struct FeedbackCase {
    const char* content;
    const char* phone;
    const char* tip;
};

TEST_F(DialogsTest, FeedbackAnswersInOrderOfPrecedenceAndResetEmptiesBothInputs) {
    Localization::setLanguage(Localization::kChinese, false);
    loadPage();
    engine::GameObject* d = open("feedbackBtn", "Dialog_Feedback");
    ASSERT_TRUE(d);
    // Forgets the calls made while the page was loading, so that the check at the end covers just
    // what the dialog does.
    host->clear();
    auto* content = part<engine::InputField>(d, "content");
    auto* phone = part<engine::InputField>(d, "phone");
    auto* tip = part<engine::Text>(d, "tip");
    const char* empty = "反馈内容不能为空";
    const char* noPhone = "联系手机不能为空";
    const char* done = "您的宝贵意见提交成功，我们已经收到！";
    // The message is checked before the phone: with both empty, the answer is about the message.
    // An input made up of blanks counts as empty, Unicode spaces included, but the text is not
    // trimmed in the field, so "  x  " is accepted and stays as typed.
    const FeedbackCase cases[] = {
        {"", "", empty},
        {"", "13800138000", empty},
        {"   ", "13800138000", empty},
        {"\u3000\u3000", "13800138000", empty}, // full-width spaces, as Chinese keyboards type them
        {"\u00A0 \u00A0", "13800138000", empty}, // no-break spaces
        {"很好玩", "", noPhone},
        {"很好玩", "   ", noPhone},
        {"Great game", "\u3000", noPhone},
        {"很好玩", "13800138000", done},
        {"  x  ", "phone: ask me", done}, // the phone's form is not checked
    };
    for (const FeedbackCase& c : cases) {
        SCOPED_TRACE(std::string(c.content) + " / " + c.phone);
        // type() adds to what a field holds, so both inputs are emptied before each case. Without
        // this, the texts of the earlier cases would pile up.
        tap(part<engine::Button>(d, "reset"));
        ASSERT_EQ(content->text(), "");
        ASSERT_EQ(phone->text(), "");
        type(content, c.content);
        type(phone, c.phone);
        EXPECT_EQ(content->text(), c.content);
        EXPECT_EQ(phone->text(), c.phone);
        tap(part<engine::Button>(d, "submit"));
        EXPECT_EQ(tip->text(), c.tip);
        EXPECT_EQ(content->text(), c.content) << "the inputs keep their texts";
    }
    tap(part<engine::Button>(d, "submit"));
    EXPECT_EQ(tip->text(), done) << "again";
    EXPECT_TRUE(engine::find("Dialog_Feedback")) << "the dialog stays open";

    tap(part<engine::Button>(d, "reset"));
    EXPECT_EQ(content->text(), "");
    EXPECT_EQ(phone->text(), "");
    EXPECT_EQ(tip->text(), done) << "the answer stays";

    // The tip is already on screen when the language changes. It has to follow, so the dialog must
    // keep the text's key and not the finished Chinese sentence.
    Localization::setLanguage(Localization::kEnglish, false);
    EXPECT_EQ(tip->text(), "Thank you! Your feedback was submitted and we have received it.");
    for (const auto& e : game::PrefKeys::table()) EXPECT_FALSE(Prefs::hasKey(e.key)) << e.key;
    EXPECT_TRUE(host->calls().empty()) << "nothing leaves the device";
}

// The game sends nothing itself: after the confirmation it offers a mail in the player's own
// client, to the company's address, with the message and the game's version.
TEST_F(DialogsTest, AfterTheConfirmationFeedbackOffersAMailWithTheMessageAndVersion) {
    std::vector<std::string> launched;
    // The launcher below holds this by reference, so setting it to false later makes the same
    // launcher report a failure.
    bool starts = true;
    engine::AppFacilities::setLauncher([&](const std::string& address) {
        launched.push_back(address);
        return starts;
    });
    Localization::setLanguage(Localization::kEnglish, false);
    loadPage();
    engine::GameObject* d = open("feedbackBtn", "Dialog_Feedback");
    ASSERT_TRUE(d);
    // The button is looked up while it is still hidden; part() goes by path and does not ask
    // whether an object is active. The pointer serves for the whole test, since the dialog is not
    // closed in it.
    engine::GameObject* mail = part<engine::Button>(d, "mail")->gameObject();
    EXPECT_FALSE(mail->activeInHierarchy()) << "no offer before the checks pass";
    // The message holds spaces, a colon, an ampersand, a percent sign and a question mark, which
    // must be escaped to get through a mailto address unchanged.
    type(part<engine::InputField>(d, "content"), "Level 3 & 4: 100% fun?");
    tap(part<engine::Button>(d, "submit"));
    EXPECT_FALSE(mail->activeInHierarchy()) << "the phone is still empty";
    type(part<engine::InputField>(d, "phone"), "13800138000");
    tap(part<engine::Button>(d, "submit"));
    EXPECT_EQ(part<engine::Text>(d, "tip")->text(), Localization::text(game::Dialog_Feedback::kSubmitted));
    ASSERT_TRUE(mail->activeInHierarchy());
    EXPECT_TRUE(launched.empty()) << "nothing is sent without the player's press";

    tap(part<engine::Button>(d, "mail"));
    ASSERT_EQ(launched.size(), 1u);
    // rfind with position 0 can match at the start alone, so a result of 0 means that the address
    // begins with this text.
    EXPECT_EQ(launched[0].rfind("mailto:" + std::string(game::Constant::EMAIL) + "?subject=", 0), 0u) << launched[0];
    EXPECT_NE(launched[0].find("Feedback&body="), std::string::npos) << launched[0];
    // The escapes are %20 for a space, %26 for &, %3A for a colon, %25 for % and %3F for a
    // question mark. A bare & would end the body and begin a new field. The two %0D%0A pairs are
    // line breaks that leave an empty line between the message and the version.
    EXPECT_NE(launched[0].find("&body=Level%203%20%26%204%3A%20100%25%20fun%3F%0D%0A%0D%0AGame%20version%3A%20"),
              std::string::npos)
        << launched[0];
    EXPECT_EQ(launched[0].find("13800138000"), std::string::npos) << "the phone stays out of the mail";

    starts = false;
    tap(part<engine::Button>(d, "mail"));
    EXPECT_EQ(part<engine::Text>(d, "tip")->text(), Localization::text(game::Dialog_Feedback::kMailFailed));
    tap(part<engine::Button>(d, "reset"));
    EXPECT_FALSE(mail->activeInHierarchy()) << "cleared inputs withdraw the offer";
    // The launcher refers to variables of this test, so it is taken out before they go out of
    // scope.
    engine::AppFacilities::setLauncher(nullptr);
}

TEST_F(DialogsTest, FeedbackTakesChineseThroughTheImeAndClosesWithoutASound) {
    loadPage();
    engine::GameObject* d = open("feedbackBtn", "Dialog_Feedback");
    ASSERT_TRUE(d);
    auto* content = part<engine::InputField>(d, "content");
    tap(content);
    // While an input method is composing, the unfinished letters belong to composition() and
    // text() stays as it was. If they were already in the text, submitting or committing would mix
    // them with the final characters.
    run.input().feedTextEditing("hen hao", 7);
    run.step();
    EXPECT_EQ(content->composition(), "hen hao");
    EXPECT_EQ(content->text(), "");
    // The composition is ended with an empty edit and then the chosen characters arrive as
    // ordinary text, so the Latin letters leave no trace in the field.
    run.input().feedTextEditing("", 0);
    run.input().feedText("很好");
    run.step();
    EXPECT_EQ(content->composition(), "");
    EXPECT_EQ(content->text(), "很好");
    type(part<engine::InputField>(d, "phone"), "13800138000");
    tap(part<engine::Button>(d, "submit"));
    EXPECT_EQ(part<engine::Text>(d, "tip")->text(), Localization::text(game::Dialog_Feedback::kSubmitted));

    silence();
    tap(part<engine::Button>(d, "close"));
    EXPECT_EQ(playing(), "");
    run.step(20);
    EXPECT_FALSE(engine::find("Dialog_Feedback"));
}

// --- Share ------------------------------------------------------------------------------

TEST_F(DialogsTest, BothShareButtonsCloseTheDialogSilently) {
    loadPage();
    // Both buttons are tried on the same loaded page, so the second round also shows that the
    // dialog can be opened again after it was closed and removed.
    for (const char* button : {"saveBtn", "closeBtn"}) {
        SCOPED_TRACE(button);
        engine::GameObject* d = open("shareBtn", "Dialog_Share");
        ASSERT_TRUE(d);
        silence();
        tap(part<engine::Button>(d, button));
        EXPECT_EQ(playing(), "");
        run.step(20);
        EXPECT_FALSE(engine::find("Dialog_Share"));
    }
    for (const auto& e : game::PrefKeys::table()) EXPECT_FALSE(Prefs::hasKey(e.key)) << e.key;
}

} // namespace
