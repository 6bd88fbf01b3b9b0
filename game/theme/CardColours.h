#pragma once
#include <glm/vec4.hpp>

namespace game {

/// The colours of the game's plain cards drawn over a scene (the import card, the photo
/// browser, the storage notice, a finished board's panel): their ink, the chosen or main
/// button, and the other buttons.
struct CardColours {
    static constexpr glm::vec4 kInk{0.25f, 0.22f, 0.26f, 1};
    static constexpr glm::vec4 kPick{0.91f, 0.36f, 0.49f, 1};
    static constexpr glm::vec4 kPlain{0.62f, 0.58f, 0.64f, 1};
};

} // namespace game
