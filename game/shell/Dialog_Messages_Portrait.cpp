/*
 * Plays "close" when an audio manager exists, then leaves closing the popup to the base class.
 */
#include "game/shell/Dialog_Messages_Portrait.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Popup.h"
#include "game/audio/AudioManager.h"

namespace game {

void Dialog_Messages_Portrait::closeDialog() {
    if (AudioManager* audio = AudioManager::instance.get()) audio->Play("close");
    Dialog_Messages::closeDialog();
}

} // namespace game
