#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

/// A small card on the board ("penModeOffer") that offers "Pen under the pointer" once: to a
/// player whose drags have outrun the pen for a few seconds, while the setting has never been
/// chosen. Showing it counts as the offer (the setting is stored as off); "Turn on" switches
/// the pen over, the cross (or kShownFor seconds) just closes the card.
class PenModeOffer final : public engine::Behaviour {
    GM_COMPONENT(PenModeOffer)
public:
    /// Seconds of drags over the pen's cap before the card shows.
    static constexpr float kOfferAfter = 3.0f;
    /// Seconds the card stays unless answered.
    static constexpr float kShownFor = 15.0f;

    /// The card (hidden until offered).
    engine::Ref<engine::GameObject> card;

    /// Turns the setting on (stored) and closes the card.
    void turnOn();
    /// Closes the card.
    void dismiss();

    const engine::MethodTable& methods() const override;

protected:
    void start() override;
    void update() override;

private:
    bool offered_ = false;
    float shown_ = 0.0f;
};

} // namespace game
