/*
 * Connects the three buttons of the exit question to two outcomes: quit() ends the game, and
 * close(), shared by the stay and close buttons, returns to it. Both close the popup if there is
 * one.
 */
#include "game/shell/Dialog_Quit.h"

#include "engine/core/GameObject.h"
#include "engine/platform/AppFacilities.h"
#include "engine/ui/Button.h"
#include "engine/ui/Popup.h"
#include "engine/ui/ClickCall.h"
#include "game/audio/AudioManager.h"
#include "game/shell/EscapeManager.h"

namespace game {

const engine::MethodTable& Dialog_Quit::methods() const {
    static const engine::MethodTable table{
        engine::method("quit", &Dialog_Quit::quit),
        engine::method("close", &Dialog_Quit::close),
    };
    return table;
}

void Dialog_Quit::start() {
    engine::onClickCall(quitBtn, this, &Dialog_Quit::quit);
    engine::onClickCall(noquitBtn, this, &Dialog_Quit::close);
    engine::onClickCall(closeBtn, this, &Dialog_Quit::close);
}

void Dialog_Quit::quit() {
    // The sound is optional: without an AudioManager the dialog still closes and the game still
    // quits.
    if (AudioManager* audio = AudioManager::instance.get()) audio->Play("close");
    if (auto* popup = gameObject()->getComponent<engine::Popup>()) popup->close();
    engine::AppFacilities::quit();
}

void Dialog_Quit::close() {
    if (AudioManager* audio = AudioManager::instance.get()) audio->Play("close");
    // Done only when the player stays; quit() does not need the back key again.
    EscapeManager::AddEscapeButonFunction("quitApp");
    if (auto* popup = gameObject()->getComponent<engine::Popup>()) popup->close();
}

} // namespace game
