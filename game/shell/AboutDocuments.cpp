#include "game/shell/AboutDocuments.h"

#include <string_view>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/shell/Channel.h"
#include "game/shell/Dialog_Messages.h"
#include "game/shell/Home.h"

namespace game {

void AboutDocuments::start() {
    const bool shown = !Channel::menuNavigationBar();
    if (engine::GameObject* row = links.get()) row->setActive(shown);
    if (!shown) return;
    auto wire = [](engine::Button* button, std::string_view type) {
        if (!button) return;
        button->onClick.addListener([type] {
            engine::GameObject* camera = engine::mainCamera();
            if (Home* home = camera ? camera->getComponent<Home>() : nullptr) home->showDocument(type);
        });
    };
    wire(yinsiBtn.get(), Dialog_Messages::kPrivacy);
    wire(xieyiBtn.get(), Dialog_Messages::kAgreement);
}

} // namespace game
