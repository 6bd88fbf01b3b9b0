/*
 * Plays a share of the board in a single update: it sorts the tiles by position, then for each one
 * selects its number through the palette button, moves the pen over it and has the tip place a
 * gem. The pen ends where it began.
 */
#include "game/board/PreviewPainter.h"

#include <algorithm>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/board/TileNumber.h"
#include "game/board/raycastingtoboard.h"

namespace game {

void PreviewPainter::update() {
    if (done_) return;
    // Set before the lookups, so a missing object ends the attempt rather than repeating it next
    // frame.
    done_ = true;
    engine::GameObject* colors = engine::find("colors");
    engine::GameObject* pen = engine::find("pen");
    engine::GameObject* container = engine::find("container");
    raycastingtoboard* tip = raycastingtoboard::inScene();
    if (!colors || !pen || !tip || !container || colors->transform().childCount() == 0) return;

    std::vector<engine::Transform*> tiles;
    engine::Transform& group = *colors->transform().child(0);
    for (int i = 0; i < group.childCount(); ++i) tiles.push_back(group.child(i));
    // Near rows first, left to right: the lower part of the picture gets painted.
    std::stable_sort(tiles.begin(), tiles.end(), [](engine::Transform* a, engine::Transform* b) {
        glm::vec3 pa = a->position(), pb = b->position();
        return pa.z != pb.z ? pa.z < pb.z : pa.x < pb.x;
    });
    // The fraction is dropped: 10 tiles at 0.25 give 2. Tiles skipped below still use up the
    // count.
    const size_t count = static_cast<size_t>(static_cast<float>(tiles.size()) * std::clamp(share_, 0.0f, 1.0f));
    const float penY = pen->transform().position().y;
    const glm::vec3 penHome = pen->transform().position();
    for (size_t i = 0; i < count; ++i) {
        engine::GameObject* tile = tiles[i]->gameObject();
        int number = TileNumber::parse(tile->name());
        if (number < 1 || number > container->transform().childCount()) continue;
        // The button is clicked only when the number changes; button k - 1 belongs to number k.
        if (number != tip->presentdiamond) {
            auto* button = container->transform().child(number - 1)->gameObject()->getComponent<engine::Button>();
            if (!button) continue;
            button->click();
        }
        glm::vec3 at = tiles[i]->position();
        pen->transform().setPosition({at.x, penY, at.z});
        tip->castAndPlace();
    }
    pen->transform().setPosition(penHome);
}

} // namespace game
