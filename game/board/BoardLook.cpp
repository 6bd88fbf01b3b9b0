#include "game/board/BoardLook.h"

#include <glm/glm.hpp>

#include "engine/core/World.h"
#include "game/board/raycastingtoboard.h"

namespace game {

BoardLook::BoardLook(std::vector<engine::MaterialPtr> tileMaterials, std::vector<glm::vec4> colours)
    : tileMaterials_(std::move(tileMaterials)), colours_(std::move(colours)) {}

glm::vec4 BoardLook::openTileColour(glm::vec4 colour) { return glm::mix(colour, glm::vec4(1.0f), 0.68f); }

glm::vec4 BoardLook::currentTileColour(glm::vec4 colour) { return glm::mix(colour, glm::vec4(1.0f), 0.12f); }

void BoardLook::lateUpdate() {
    engine::GameObject* tip = engine::find("pen tip");
    auto* ray = tip ? tip->getComponent<raycastingtoboard>() : nullptr;
    int current = ray ? ray->presentdiamond : 0;
    if (current == shown_) return;
    // One material per number: recolouring it recolours all its tiles at once.
    auto paint = [&](int number, bool isCurrent) {
        size_t i = static_cast<size_t>(number - 1);
        if (number < 1 || i >= tileMaterials_.size() || i >= colours_.size() || !tileMaterials_[i]) return;
        tileMaterials_[i]->setColor(isCurrent ? currentTileColour(colours_[i]) : openTileColour(colours_[i]));
    };
    paint(shown_, false);
    paint(current, true);
    shown_ = current;
}

} // namespace game
