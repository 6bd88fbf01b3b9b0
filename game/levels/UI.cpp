/*
 * Runs a board's buttons, its charge counter and hint bubble, and the way to the next board. start
 * wires the buttons, then sets the bubble and the next-level controls from stored preferences. A
 * reward video request leaves its event and parameter on the DDO bridge; the receiver reads the
 * parameter back, grants coins and refreshes the bubble. next() alone decides where the next-level
 * action leads, and both refreshNextButtons and nextlevel ask it, so the controls shown and the
 * effect of a press follow one rule.
 */
#include "game/levels/UI.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Tween.h"
#include "engine/ui/ClickCall.h"
#include "game/audio/AudioManager.h"
#include "game/lookup/SceneSearch.h"
#include "game/board/levelnum.h"
#include "game/board/raycastingtoboard.h"
#include "game/effects/CoinManager.h"
#include "game/state/FlagList.h"
#include "game/state/PrefKeys.h"
#include "game/picture/PictureLibrary.h"
#include "game/shell/SceneLoader.h"
#include "game/state/Tool.h"
#include "game/picture/MyPictures.h"
#include "game/shell/AdManager.h"
#include "game/shell/Constant.h"
#include "game/shell/DDO.h"
#include "game/shell/EscapeManager.h"
#include "game/shell/RecordManager.h"

namespace game {

namespace {

void play(const char* sound) {
    if (AudioManager* audio = AudioManager::instance.get()) audio->Play(sound);
}

void show(engine::GameObject* obj, bool on) {
    if (obj) obj->setActive(on);
}

// A missing entry reads as on, so ads count as on until another value is stored.
bool adsOn() { return engine::Prefs::getString(PrefKeys::AD, PrefKeys::on) == PrefKeys::on; }

} // namespace

const engine::MethodTable& UI::methods() const {
    static const engine::MethodTable table{
        engine::method("back", &UI::back),
        engine::method("auto", &UI::auto_),
        engine::method("videoAd", &UI::videoAd),
        engine::method("share", &UI::share),
        engine::method("follow", &UI::follow),
        engine::method("shortcut", &UI::shortcut),
        engine::method("invite", &UI::invite),
        engine::method("kan", &UI::kan),
        engine::method("closeLevelCompleted", &UI::closeLevelCompleted),
        engine::method("nextlevel", &UI::nextlevel),
        engine::method(raycastingtoboard::kHudRefreshCharges, &UI::initAd2Bubble),
        engine::method(raycastingtoboard::kHudRefreshNext, &UI::refreshNextButtons),
        engine::method("refreshUIAfterAdVideo", &UI::refreshUIAfterAdVideo),
        engine::method("refreshUIAfterShare", &UI::refreshUIAfterShare),
        engine::method("OnFollowAwemeCallback", &UI::OnFollowAwemeCallback),
        engine::method("OnCreateShortcut", &UI::OnCreateShortcut),
        engine::method("showTip", &UI::showTip),
    };
    return table;
}

void UI::start() {
    const std::string_view channel = Constant::CHANNEL;
    // Off the "DY" channel the douyin controls are hidden, and the kan button shows only on "APK"
    // with SHOW_CPU stored as on. On "DY" both keep the state the scene gave them.
    if (channel != "DY") {
        if (kanBtn)
            kanBtn->gameObject()->setActive(
                channel == "APK" && engine::Prefs::getString(PrefKeys::SHOW_CPU, PrefKeys::off) == PrefKeys::on);
        show(douyin.get(), false);
    }

    engine::onClickCall(backBtn, this, &UI::back);
    engine::onClickCall(autoBtn, this, &UI::auto_);
    engine::onClickCall(videoAdBtn, this, &UI::videoAd);
    engine::onClickCall(shareBtn, this, &UI::share);
    engine::onClickCall(followBtn, this, &UI::follow);
    engine::onClickCall(shortcutBtn, this, &UI::shortcut);
    engine::onClickCall(inviteBtn, this, &UI::invite);
    engine::onClickCall(kanBtn, this, &UI::kan);
    engine::onClickCall(levelCompletedBtn, this, &UI::closeLevelCompleted);

    EscapeManager::AddEscapeButonFunction("back", "Canvas");
    if (RecordManager* recorder = RecordManager::instance.get()) recorder->startRecord();
    initAd2Bubble(true);
    if (AdManager* ads = AdManager::instance.get()) ads->hideBannerAd();
    refreshNextButtons();
}

// Each lookup tolerates a missing parent, and show() skips null objects. The bubble is up in two
// cases: during the first game, or with no charge left. With 5 charges in the first game the hint
// text shows; with 0 the video icon takes its place, whatever the first-game flag says.
void UI::initAd2Bubble(bool refreshCountText) {
    engine::GameObject* canvas = engine::find("Canvas");
    engine::Transform* bubbleT = canvas ? canvas->transform().find("ad2Bubble") : nullptr;
    engine::GameObject* bubble = bubbleT ? bubbleT->gameObject() : nullptr;
    engine::Transform* hint = bubbleT ? bubbleT->find("auto2Text") : nullptr;
    engine::Transform* video = bubbleT ? bubbleT->find("adx2") : nullptr;
    engine::GameObject* counter = engine::find("autoCountText");

    const std::string first = engine::Prefs::getString(PrefKeys::firstOpenGame, PrefKeys::on);
    const int n = engine::Prefs::getInt(PrefKeys::autoCount, PrefKeys::autoCountDefault);
    if (refreshCountText && counter)
        if (auto* label = counter->getComponent<engine::Text>()) label->setText(std::to_string(n));

    if (first == PrefKeys::on || n == 0) {
        show(bubble, true);
        if (n == 0) {
            show(hint ? hint->gameObject() : nullptr, false);
            show(video ? video->gameObject() : nullptr, true);
            show(icon_advideo2.get(), adsOn());
        } else {
            show(hint ? hint->gameObject() : nullptr, true);
            show(video ? video->gameObject() : nullptr, false);
            show(icon_advideo2.get(), false);
        }
    } else {
        show(bubble, false);
        show(icon_advideo2.get(), false);
    }
}

void UI::auto_() {
    play("click2");
    engine::GameObject* tipObj = engine::find("pen tip");
    // No pen tip means no fill, and the return comes before the first-game flag is cleared, so the
    // hint survives such a press.
    if (!tipObj) return;
    if (engine::Prefs::getInt(PrefKeys::autoCount, PrefKeys::autoCountDefault) < 1) {
        askRewardVideo("AutoFill", "2");
    } else {
        if (autoBtn) autoBtn->setEnabled(false);
        if (auto* ray = tipObj->getComponent<raycastingtoboard>()) ray->autoPen();
    }
    // Reached whether the press filled or asked for a video: either one ends the first-game hint,
    // and the stored flag keeps it ended.
    if (engine::Prefs::getString(PrefKeys::firstOpenGame, PrefKeys::on) == PrefKeys::on) {
        engine::Prefs::setString(PrefKeys::firstOpenGame, PrefKeys::off);
        engine::Prefs::save();
        show(engine::find("ad2Bubble"), false);
    }
}

void UI::askRewardVideo(const std::string& eventName, const std::string& param) {
    // The event is stored before the ad is asked for, because refreshUIAfterAdVideo reads the
    // parameter from the bridge and may run before showRewardVideo returns.
    if (DDO* bridge = DDO::instance.get()) {
        bridge->rewardVideoAd_eventName = eventName;
        bridge->rewardVideoAd_eventName_param = param;
    }
    if (AdManager* ads = AdManager::instance.get()) ads->showRewardVideo();
}

void UI::videoAd() {
    play("click2");
    askRewardVideo("AutoFill", "3");
}

void UI::grant(int amount) {
    if (CoinManager* coins = CoinManager::Instance()) coins->PlayFlyCoin(amount, coinStartPos.get());
}

// The parameter is both the amount and the mark of its source: "2" from auto_ grants 2, "3" from
// videoAd grants 3 and also uses up the video button. With no bridge it is empty, which intValue
// turns into 0. The counter text is left alone here.
void UI::refreshUIAfterAdVideo() {
    const std::string param = DDO::instance ? DDO::instance->rewardVideoAd_eventName_param : std::string();
    grant(Tool::intValue(param, 0));
    initAd2Bubble(false);
    if (param == "3") {
        if (videoAdBtn) videoAdBtn->setInteractable(false);
        show(text_yff.get(), true);
        show(text_hdjl.get(), false);
    }
}

void UI::share() {
    play("click2");
    if (RecordManager* recorder = RecordManager::instance.get()) recorder->shareRecord();
}

void UI::refreshUIAfterShare() {
    grant(2);
    initAd2Bubble(false);
    if (shareBtn) shareBtn->gameObject()->setActive(false);
}

void UI::follow() {}
void UI::shortcut() {}
void UI::invite() {}

void UI::OnFollowAwemeCallback() {
    grant(1);
    initAd2Bubble(false);
    engine::Prefs::setString(PrefKeys::isFollow, PrefKeys::on);
    engine::Prefs::save();
    if (followBtn) followBtn->gameObject()->setActive(false);
}

void UI::OnFollowAwemeError(int, const std::string&) {}

// A failed attempt changes nothing, so the button stays for another try; success is stored before
// the button goes.
void UI::OnCreateShortcut(bool bSuccess) {
    if (!bSuccess) return;
    grant(1);
    initAd2Bubble(false);
    engine::Prefs::setString(PrefKeys::isShortcut, PrefKeys::on);
    engine::Prefs::save();
    if (shortcutBtn) shortcutBtn->gameObject()->setActive(false);
}

// The icon's sprite is the record of the first press: while it is not yet kanBtn_down, a press
// grants 1 and swaps it. Later presses only open the feed.
void UI::kan() {
    engine::Transform* iconT = kanBtn ? kanBtn->transform().child(0) : nullptr;
    auto* icon = iconT ? iconT->gameObject()->getComponent<engine::Image>() : nullptr;
    if (icon && icon->sprite() != kanBtn_down) {
        grant(1);
        initAd2Bubble(false);
        icon->setSprite(kanBtn_down);
    }
    DDO::callAndroid("kan", {engine::Prefs::getString(PrefKeys::CPU_URL, PrefKeys::cpuUrlDefault)});
}

void UI::closeLevelCompleted() {
    if (levelCompletedBtn) levelCompletedBtn->gameObject()->setActive(false);
}

void UI::back() {
    play("click2");
    engine::SceneManager::loadScene(kLevelSelect);
}

void UI::startLoad(const std::string& sceneName) {
    show(loading.get(), true);
    startTask(loadSceneAsync(sceneName));
}

// An empty result stands for Back, the default kind. The board type comes from the scene name: own
// pictures are tested first, then "Vip", and anything else counts as a free level.
UI::Next UI::next() const {
    using Kind = Next::Kind;
    const std::string scene = engine::SceneManager::activeScene().name();
    const std::string_view mine = MyPictures::kPrefix;
    if (scene.size() > mine.size() && scene.compare(0, mine.size(), mine) == 0) {
        // The player's own pictures, in the order the level select lists them.
        const int n = Tool::intValue(scene.substr(mine.size()), 0);
        // The first listed entry with a greater number wins, so gaps are stepped over: with 2 and
        // 5 listed in that order, 2 leads to 5.
        for (const MyPictures::Entry& e : MyPictures::all())
            if (e.number > n) return {Kind::Load, e.name, true};
        return {};
    }
    if (scene.find("Vip") != std::string::npos) {
        // Flags count from 0 but boards from 1, so index n is the flag of the board after this
        // one: on "Vip3", open[3] belongs to "Vip4". With 11 flags, "Vip11" finds no entry and
        // leads back. The fallback flags are '0' with ads on and '1' with ads off.
        const int n = Tool::intValue(levelnum::withoutWord(scene, "Vip"), 1);
        const std::string stored =
            engine::Prefs::getString(PrefKeys::vipPP, FlagList::make(kNextLevelFlagDefault, adsOn() ? '0' : '1'));
        const std::vector<std::string> open = Tool::string2List(stored, ",");
        if (n < 0 || n >= static_cast<int>(open.size())) return {};
        if (open[static_cast<size_t>(n)] == "1") return {Kind::Load, "Vip" + std::to_string(n + 1), true};
        return {Kind::Tip, {}, false};
    }
    // A locked level is still returned as Load, with open false: on level 7 with 7 stored, 8 <= 7
    // fails. refreshNextButtons relies on this to hide both controls.
    const int n = Tool::intValue(levelnum::withoutWord(scene, "level"), 1);
    if (n >= PictureLibrary::kFreeLevels) return {};
    return {Kind::Load, "level" + std::to_string(n + 1),
            n + 1 <= engine::Prefs::getInt(PrefKeys::level, PrefKeys::levelDefault)};
}

// An open board shows both controls, a locked free level neither. A locked bonus board or the end
// of a series leaves only the card's, whose press then shows the tip or goes back.
void UI::refreshNextButtons() {
    engine::GameObject* canvas = gameObject();
    const Next way = next();
    const bool toOpenBoard = way.kind == Next::Kind::Load && way.open;
    if (engine::Transform* hudNext = canvas->transform().find(kNextButton))
        hudNext->gameObject()->setActive(toOpenBoard);
    if (engine::Transform* cardNext = canvas->transform().find(kCardNextButton))
        cardNext->gameObject()->setActive(way.kind != Next::Kind::Load || way.open);
}

void UI::nextlevel() {
    play("click2");
    // The action itself does not ask whether the next free level is open: its controls are
    // shown only where it is (refreshNextButtons).
    const Next way = next();
    switch (way.kind) {
        case Next::Kind::Load: startLoad(way.scene); break;
        case Next::Kind::Tip: showTip(); break;
        case Next::Kind::Back: back(); break;
    }
}

// Image and text fade in together for 0.5 s, hold for 1 s and fade out for 0.5 s. The text's chain
// ends in back(), so it is the one that carries the return to the level select.
void UI::showTip() {
    if (!tip) return;
    tip->setActive(true);
    if (auto* image = tip->getComponent<engine::Image>()) {
        // The callbacks hold Ref handles and test them, since the object may be gone when a fade
        // ends.
        engine::Ref<engine::Image> img(image);
        engine::Tween::fade(*image, 1.0f, 0.5f).onComplete([img] {
            if (img) engine::Tween::fade(*img, 0.0f, 0.5f).setDelay(1.0f);
        });
    }
    // The tip's text is a label, which fades like an image.
    if (auto* text = SceneSearch::FindDeep<engine::Graphic>(tip->transform(), "tip_text")) {
        engine::Ref<engine::Graphic> img(text);
        engine::Ref<UI> self(this);
        engine::Tween::fade(*text, 1.0f, 0.5f).onComplete([img, self] {
            if (img)
                engine::Tween::fade(*img, 0.0f, 0.5f).setDelay(1.0f).onComplete([self] {
                    if (self) self->back();
                });
        });
    }
}

engine::Task UI::loadSceneAsync(std::string sceneName) {
    return SceneLoader::load(std::move(sceneName), progress_Text, loading_ani);
}

} // namespace game
