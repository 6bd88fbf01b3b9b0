/*
 * Turns a click on a palette button into a colour change: the held gem is destroyed, the button's
 * name is read as a number, and the pen tip makes the new gem.
 */
#include "game/board/buttontochange.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/board/raycastingtoboard.h"
#include "game/state/Tool.h"

namespace game {

const engine::MethodTable& buttontochange::methods() const {
    static const engine::MethodTable table{engine::method("changediamond", &buttontochange::changediamond)};
    return table;
}

void buttontochange::start() { pentip = engine::find("pen tip"); }

void buttontochange::changediamond() {
    if (!pentip) pentip = engine::find("pen tip");
    if (!pentip) return;
    // Done before suddenchange, which puts the new gem in as child 0.
    if (engine::Transform* held = pentip->transform().child(0)) engine::destroy(held->gameObject());
    int k = Tool::intValue(gameObject()->name(), 0);
    if (k < 1) {
        engine::Log::warning("palette button \"" + gameObject()->name() + "\" has no colour number");
        return;
    }
    // Button "3" passes index 2.
    if (auto* tip = pentip->getComponent<raycastingtoboard>()) tip->suddenchange(k - 1);
}

} // namespace game
