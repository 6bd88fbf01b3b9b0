/*
 * Runs the consent dialog: agreeing hands control to the Splash on the main camera, and both other
 * buttons leave the game. Links in the text open a document dialog through the main camera's
 * PopupOpener, with the link's text serving as the document type.
 */
#include "game/shell/Dialog_YinSi.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/AppFacilities.h"
#include "engine/ui/Button.h"
#include "engine/ui/Popup.h"
#include "engine/ui/PopupOpener.h"
#include "engine/ui/ClickCall.h"
#include "game/audio/AudioManager.h"
#include "game/lookup/SceneSearch.h"
#include "game/shell/Dialog_Messages_Portrait.h"
#include "game/shell/LinkImageText.h"
#include "game/shell/Splash.h"

namespace game {

namespace {
void play(const char* sound) {
    if (AudioManager* audio = AudioManager::instance.get()) audio->Play(sound);
}
} // namespace

const engine::MethodTable& Dialog_YinSi::methods() const {
    static const engine::MethodTable table{
        engine::method("agree", &Dialog_YinSi::agree),
        engine::method("quit", &Dialog_YinSi::quit),
        engine::method("close", &Dialog_YinSi::close),
        engine::method("showMessageDialog", &Dialog_YinSi::showMessageDialog),
    };
    return table;
}

void Dialog_YinSi::start() {
    engine::Ref<Dialog_YinSi> self(this);
    engine::onClickCall(agreeBtn, this, &Dialog_YinSi::agree);
    engine::onClickCall(quitBtn, this, &Dialog_YinSi::quit);
    engine::onClickCall(closeBtn, this, &Dialog_YinSi::close);
    // The link text is optional; without it the buttons still work. Its listener checks a Ref, so
    // a link event after the dialog has gone is ignored.
    if (LinkImageText* text = linkImageText.get())
        text->onHrefClick().addListener([self](const std::string& link) {
            if (Dialog_YinSi* d = self.get()) d->showMessageDialog(link);
        });
}

void Dialog_YinSi::agree() {
    play("close");
    if (auto* popup = gameObject()->getComponent<engine::Popup>()) popup->close();
    // The start-up path continues only through Splash::Agree(), so the main camera must carry a
    // Splash. If it does not, the dialog has already closed and only the warning follows.
    engine::GameObject* camera = engine::mainCamera();
    if (Splash* splash = camera ? camera->getComponent<Splash>() : nullptr) splash->Agree();
    else engine::Log::warning("Dialog_YinSi: no Splash on the main camera to agree to");
}

// Shared by quit() and close(): dismissing the dialog counts as not agreeing, so it ends the game
// too.
void Dialog_YinSi::closeAndQuit() {
    play("close");
    if (auto* popup = gameObject()->getComponent<engine::Popup>()) popup->close();
    engine::AppFacilities::quit();
}

void Dialog_YinSi::quit() { closeAndQuit(); }

void Dialog_YinSi::close() { closeAndQuit(); }

void Dialog_YinSi::showMessageDialog(const std::string& link) {
    play("click2");
    engine::GameObject* bg = engine::find("bg");
    engine::GameObject* tmpl =
        bg ? SceneSearch::FindDeep<engine::GameObject>(bg->transform(), "Dialog_Messages_Portrait") : nullptr;
    engine::GameObject* camera = engine::mainCamera();
    auto* opener = camera ? camera->getComponent<engine::PopupOpener>() : nullptr;
    // Both lookups are checked before anything is written, so a failed one leaves the template and
    // the opener unchanged.
    if (!tmpl || !opener) {
        engine::Log::warning(
            "Dialog_YinSi: no document dialog \"bg/.../Dialog_Messages_Portrait\" or no opener on the main camera");
        return;
    }
    // Must be set before open(), because the copy takes its type from the template. The link
    // "yszc" gives the privacy policy, "gywm" the about page and any other link the user
    // agreement. The value stays on the template until the next link overwrites it.
    if (auto* doc = tmpl->getComponent<Dialog_Messages_Portrait>()) doc->type = link;
    opener->setPopupTemplate(tmpl);
    opener->open();
}

} // namespace game
