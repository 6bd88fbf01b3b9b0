#include "game/board/PenModeOffer.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Prefs.h"
#include "game/audio/AudioManager.h"
#include "game/board/penmovement.h"
#include "game/state/PrefKeys.h"

namespace game {

namespace {

penmovement* pen() {
    engine::GameObject* p = engine::find("pen");
    return p ? p->getComponent<penmovement>() : nullptr;
}

} // namespace

const engine::MethodTable& PenModeOffer::methods() const {
    static const engine::MethodTable table{
        engine::method("turnOn", &PenModeOffer::turnOn),
        engine::method("dismiss", &PenModeOffer::dismiss),
    };
    return table;
}

void PenModeOffer::start() {
    if (engine::Transform* c = transform().find("card")) card = c->gameObject();
    if (card) card->setActive(false);
    // Once offered, or chosen in the settings, never again.
    offered_ = engine::Prefs::hasKey(PrefKeys::penUnderPointer);
}

void PenModeOffer::update() {
    // The offer goes when its time is up, or with the pen (a finished picture puts it away, and
    // the card must not stand over the level-complete card).
    if (card && card->activeSelf() && ((shown_ += engine::Time::deltaTime()) >= kShownFor || !pen()))
        card->setActive(false);
    if (offered_) return;
    penmovement* drag = pen();
    if (!drag || drag->underPointer || drag->outrunSeconds() < kOfferAfter) return;
    offered_ = true;
    engine::Prefs::setString(PrefKeys::penUnderPointer, PrefKeys::off);
    engine::Prefs::save();
    if (card) card->setActive(true);
}

void PenModeOffer::turnOn() {
    engine::Prefs::setString(PrefKeys::penUnderPointer, PrefKeys::on);
    engine::Prefs::save();
    if (penmovement* drag = pen()) drag->underPointer = true;
    if (card) card->setActive(false);
    if (AudioManager* audio = AudioManager::instance.get()) audio->Play("click2");
}

void PenModeOffer::dismiss() {
    if (card) card->setActive(false);
    if (AudioManager* audio = AudioManager::instance.get()) audio->Play("close");
}

} // namespace game
