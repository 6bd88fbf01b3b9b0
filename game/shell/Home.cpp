/*
 * Wires the main menu's buttons to dialogs, the level scene and the exit. start() connects the
 * clicks, arms the back key, asks for a banner and may offer an update. The document buttons share
 * one path that writes the document type into the popup template and then opens it, while quitting
 * goes either to the host or to a dialog, depending on the channel.
 */
#include "game/shell/Home.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/platform/AppFacilities.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/PopupOpener.h"
#include "engine/ui/ClickCall.h"
#include "game/audio/AudioManager.h"
#include "game/state/PrefKeys.h"
#include "game/state/Tool.h"
#include "game/shell/AdManager.h"
#include "game/shell/Channel.h"
#include "game/shell/DDO.h"
#include "game/shell/Dialog_Messages_Portrait.h"
#include "game/shell/EscapeManager.h"

namespace game {

namespace {
void clickSound() {
    if (AudioManager* audio = AudioManager::instance.get()) audio->Play("click2");
}
} // namespace

const engine::MethodTable& Home::methods() const {
    // Only quitApp is listed because the back key calls it by name; the menu's buttons are bound
    // to member functions in start().
    static const engine::MethodTable table{engine::method(kQuitApp, &Home::quitApp)};
    return table;
}

void Home::start() {
    if (Channel::menuNavigationBar()) {
        DDO::callAndroid("doGameCenterInit");
        if (engine::GameObject* bar = nav.get()) bar->setActive(true);
        engine::onClickCall(infoBtn, this, &Home::info);
        engine::onClickCall(yinsiBtn, this, &Home::yinsi);
        engine::onClickCall(xieyiBtn, this, &Home::xieyi);
        engine::onClickCall(feedbackBtn, this, &Home::feedback);
        engine::onClickCall(quitBtn, this, &Home::quitPressed);
    }
    engine::onClickCall(playBtn, this, &Home::play);
    engine::onClickCall(settingBtn, this, &Home::setting);
    // Loading a scene empties the back-key stack before its starts run, so the entry has to be
    // pushed here each time the menu comes up.
    EscapeManager::AddEscapeButonFunction(kQuitApp, "");
    if (AdManager* ads = AdManager::instance.get()) ads->showBannerAd();
    offerUpdate();
}

void Home::offerUpdate() {
    const std::string newest = engine::Prefs::getString(PrefKeys::SERVER_VERSION, "");
    // Only equality is tested, not which version is higher: any stored text that is not blank and
    // differs from the running version opens the dialog.
    if (Tool::isBlank(newest) || newest == engine::AppFacilities::versionText()) return;
    engine::GameObject* holder = engine::find(kUpdateOpener);
    if (auto* opener = holder ? holder->getComponent<engine::PopupOpener>() : nullptr) opener->open();
}

void Home::quitPressed() {
    clickSound();
    quitApp();
}

void Home::openDialogOf(engine::Button* button) {
    auto* opener = button ? button->gameObject()->getComponent<engine::PopupOpener>() : nullptr;
    if (!opener) {
        engine::Log::warning("Home: no popup opener on " +
                             (button ? button->gameObject()->name() : std::string("a missing button")));
        return;
    }
    opener->open();
}

void Home::openDocument(engine::Button* button, std::string_view type) {
    clickSound();
    auto* opener = button ? button->gameObject()->getComponent<engine::PopupOpener>() : nullptr;
    engine::GameObject* tmpl = opener ? opener->popupTemplate() : nullptr;
    // The type has to be in the template before the dialog opens. A missing button, opener or
    // component skips this step, and openDialogOf() below then logs the first two cases.
    if (auto* doc = tmpl ? tmpl->getComponent<Dialog_Messages_Portrait>() : nullptr) doc->type = std::string(type);
    openDialogOf(button);
}

// A type that is neither privacy nor about uses the agreement button's opener, but is still passed
// on unchanged.
void Home::showDocument(std::string_view type) {
    engine::Button* button = type == Dialog_Messages::kPrivacy ? yinsiBtn.get()
                             : type == Dialog_Messages::kAbout ? infoBtn.get()
                                                               : xieyiBtn.get();
    openDocument(button, type);
}

void Home::info() { openDocument(infoBtn.get(), Dialog_Messages::kAbout); }
void Home::yinsi() { openDocument(yinsiBtn.get(), Dialog_Messages::kPrivacy); }
void Home::xieyi() { openDocument(xieyiBtn.get(), Dialog_Messages::kAgreement); }

void Home::feedback() {
    clickSound();
    openDialogOf(feedbackBtn.get());
}

void Home::setting() {
    clickSound();
    openDialogOf(settingBtn.get());
}

void Home::play() {
    clickSound();
    engine::SceneManager::loadScene(kLevelScene);
}

void Home::quitApp() {
    if (Channel::quitThroughHost()) {
        DDO::callAndroid("doGameCenterExit");
        // The back press that led here has already used up its entry, so without this push the
        // next press would find nothing to run if the game is still open.
        EscapeManager::AddEscapeButonFunction(kQuitApp, "");
        return;
    }
    auto* opener = gameObject()->getComponent<engine::PopupOpener>();
    if (!opener) {
        engine::Log::warning("Home: no popup opener for the quit dialog on the main camera");
        return;
    }
    opener->open();
}

} // namespace game
