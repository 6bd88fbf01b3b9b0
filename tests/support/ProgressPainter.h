#pragma once
// Paints a loaded board synthetically, through the palette and the pen tip's own placement:
// the pen is put over an open tile and the tip casts its ray, as PreviewPainter does. Used by
// the board progress tests and benchmarks (a child process paints this way until it is killed).
#include <random>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/board/raycastingtoboard.h"

namespace progress_test {

/// The numbered tiles of the loaded board, in child order (the store's tile indices).
inline engine::Transform* tileGroup() {
    engine::GameObject* colors = engine::find("colors");
    return colors && colors->transform().childCount() > 0 ? colors->transform().child(0) : nullptr;
}

/// Places one gem on an open tile: of the current number when it has one (picked at random),
/// else of another number, picked on the palette first. Returns the tile's index, or -1 when
/// the board is full or nothing was placed.
inline int placeOne(std::mt19937& random) {
    game::raycastingtoboard* tip = game::raycastingtoboard::inScene();
    engine::Transform* group = tileGroup();
    engine::GameObject* pen = engine::find("pen");
    engine::GameObject* container = engine::find("container");
    if (!tip || !group || !pen || !container) return -1;
    std::vector<int> current, other;
    const std::string number = std::to_string(tip->presentdiamond);
    for (int i = 0; i < group->childCount(); ++i) {
        engine::GameObject* tile = group->child(i)->gameObject();
        if (!tile->compareTag("block")) continue;
        (tile->name() == number ? current : other).push_back(i);
    }
    std::vector<int>& pool = current.empty() ? other : current;
    if (pool.empty()) return -1;
    const int pick = pool[std::uniform_int_distribution<size_t>(0, pool.size() - 1)(random)];
    engine::Transform* tile = group->child(pick);
    if (current.empty()) {
        const int k = std::stoi(tile->gameObject()->name());
        auto* button = container->transform().child(k - 1)->gameObject()->getComponent<engine::Button>();
        if (!button) return -1;
        button->click();
    }
    const glm::vec3 at = tile->position();
    pen->transform().setPosition({at.x, pen->transform().position().y, at.z});
    return tip->castAndPlace() ? pick : -1;
}

/// Places gems until the board is full.
inline void paintToTheEnd(std::mt19937& random) {
    while (placeOne(random) >= 0) {
    }
}

} // namespace progress_test
