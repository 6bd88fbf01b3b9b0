#include "game/board/BoardLook.h"

#include <cstdlib>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "game/board/raycastingtoboard.h"

namespace game {

BoardLook::BoardLook(std::vector<engine::MaterialPtr> tileMaterials, std::vector<glm::vec4> colours)
    : tileMaterials_(std::move(tileMaterials)), colours_(std::move(colours)) {
    // Named like the open tiles' materials: a tile's name always reads the same.
    for (size_t i = 0; i < colours_.size(); ++i)
        filledMaterials_.push_back(engine::Material::create(std::to_string(i + 1), openTileColour(colours_[i])));
}

glm::vec4 BoardLook::openTileColour(glm::vec4 colour) { return glm::mix(colour, glm::vec4(1.0f), 0.68f); }

glm::vec4 BoardLook::currentTileColour(glm::vec4 colour) { return glm::mix(colour, glm::vec4(1.0f), 0.12f); }

void BoardLook::settleFilledTiles(const raycastingtoboard& ray) {
    // Only the gems placed since the last frame.
    for (; settled_ < ray.pineddiamondList.size(); ++settled_) {
        engine::GameObject* gem = ray.pineddiamondList[settled_].get();
        engine::Transform* tile = gem ? gem->transform().parent() : nullptr;
        auto* r = tile ? tile->gameObject()->getComponent<engine::MeshRenderer>() : nullptr;
        int number = tile ? std::atoi(tile->gameObject()->name().c_str()) : 0;
        if (r && number >= 1 && static_cast<size_t>(number) <= filledMaterials_.size())
            r->setSharedMaterial(filledMaterials_[static_cast<size_t>(number - 1)]);
    }
}

void BoardLook::lateUpdate() {
    raycastingtoboard* ray = raycastingtoboard::inScene();
    if (ray) settleFilledTiles(*ray);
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
