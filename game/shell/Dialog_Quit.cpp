/*
 * Connects the quit dialog's buttons to two outcomes: leaving the game, or staying with the back
 * key armed again. Both play "close" and close the popup if the object has one.
 */
#include "game/shell/Dialog_Quit.h"

#include "engine/core/GameObject.h"
#include "engine/platform/AppFacilities.h"
#include "engine/ui/Button.h"
#include "engine/ui/Popup.h"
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
    engine::Ref<Dialog_Quit> self(this);
    // Connects one button to one member function; a button that is not set is skipped, and a click
    // after the dialog is gone is ignored.
    auto wire = [&](const engine::Ref<engine::Button>& b, void (Dialog_Quit::*fn)()) {
        if (engine::Button* button = b.get())
            button->onClick.addListener([self, fn] {
                if (Dialog_Quit* d = self.get()) (d->*fn)();
            });
    };
    wire(quitBtn, &Dialog_Quit::quit);
    wire(noquitBtn, &Dialog_Quit::close);
    wire(closeBtn, &Dialog_Quit::close);
}

void Dialog_Quit::quit() {
    if (AudioManager* audio = AudioManager::instance.get()) audio->Play("close");
    if (auto* popup = gameObject()->getComponent<engine::Popup>()) popup->close();
    engine::AppFacilities::quit();
}

void Dialog_Quit::close() {
    if (AudioManager* audio = AudioManager::instance.get()) audio->Play("close");
    // Only the staying path pushes this; without it the back key would have no "quitApp" entry
    // from this dialog.
    EscapeManager::AddEscapeButonFunction("quitApp");
    if (auto* popup = gameObject()->getComponent<engine::Popup>()) popup->close();
}

} // namespace game
