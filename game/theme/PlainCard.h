#pragma once
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/UiNode.h"

namespace game {

/// The game's plain cards drawn over a scene (the import card, the photo browser, the storage
/// notice) as widget trees: a dim screen that takes the presses with a white card on it, and
/// the card's lines of text. Colours in CardColours.
class PlainCard {
public:
    /// The dim screen `name` (of opacity `dim`) and on it the card "card" of `size` and
    /// opacity `opacity`, holding `parts`.
    static engine::UiNode node(const std::string& name, glm::vec2 size, std::vector<engine::UiNode> parts,
                               float dim = 0.55f, float opacity = 0.98f);
    /// A line of text in the cards' ink, its top centre `at` from the card's top edge.
    static engine::UiNode line(const std::string& name, const std::string& text, float size, glm::vec2 at,
                               glm::vec2 box);
    /// A button of the card, of the colour `color`.
    static engine::UiNode button(const std::string& name, const std::string& text, glm::vec4 color);
};

} // namespace game
