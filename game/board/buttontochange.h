#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

/// A palette button: its click makes its own colour number (the button's object name) the
/// current one.
class buttontochange : public engine::Behaviour {
    GM_COMPONENT(buttontochange)
public:
    /// The "pen tip" object, found at start.
    engine::Ref<engine::GameObject> pentip;

    /// The click action: drops the held gem and selects this button's number.
    void changediamond();

    const engine::MethodTable& methods() const override;

protected:
    void start() override;
};

} // namespace game
