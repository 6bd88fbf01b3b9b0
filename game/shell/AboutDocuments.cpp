/*
 * Passes presses on the two document buttons to the Home component on the main camera, and hides
 * the buttons' row where the menu's navigation bar is present.
 */
#include "game/shell/AboutDocuments.h"

#include <string_view>

#include "engine/core/World.h"
#include "game/shell/Channel.h"
#include "game/shell/Dialog_Messages.h"
#include "game/shell/Home.h"

namespace game {

namespace {

void show(std::string_view type) {
    engine::GameObject* camera = engine::mainCamera();
    // Without a main camera, or a Home on it, the press has no effect.
    if (Home* home = camera ? camera->getComponent<Home>() : nullptr) home->showDocument(type);
}

} // namespace

const engine::MethodTable& AboutDocuments::methods() const {
    static const engine::MethodTable table{
        engine::method("privacyClick", &AboutDocuments::privacyClick),
        engine::method("agreementClick", &AboutDocuments::agreementClick),
    };
    return table;
}

void AboutDocuments::start() {
    // Runs once at the start, so the row does not follow later changes.
    if (engine::GameObject* row = links.get()) row->setActive(!Channel::menuNavigationBar());
}

void AboutDocuments::privacyClick() { show(Dialog_Messages::kPrivacy); }

void AboutDocuments::agreementClick() { show(Dialog_Messages::kAgreement); }

} // namespace game
