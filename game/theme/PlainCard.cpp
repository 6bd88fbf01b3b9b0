/*
 * Composes widget descriptions with the builder: a stretched, tinted image with one centred card,
 * plus the text lines and buttons a caller can pass in as its parts.
 */
#include "game/theme/PlainCard.h"

#include "engine/ui/UiBuilder.h"
#include "game/theme/CardColours.h"

namespace game {

namespace ui = engine::ui;

engine::UiNode PlainCard::node(const std::string& name, glm::vec2 size, std::vector<engine::UiNode> parts, float dim,
                               float opacity) {
    return ui::image(name)
        .color({0.1f, 0.08f, 0.12f, dim})
        .stretch()
        .children({
            ui::image("card")
                .color({1, 1, 1, opacity})
                .radius(36)
                .at({0.5f, 0.5f}, {0, 0}, size)
                .shadow({0, 0, 0, 0.3f}, {0, -6}, 20)
                .children(std::move(parts)),
        });
}

engine::UiNode PlainCard::line(const std::string& name, const std::string& text, float size, glm::vec2 at,
                               glm::vec2 box) {
    // Anchor y 1.0 is the card's top edge and y grows upwards, so a line inside the card takes a
    // negative `at.y`.
    return ui::label(name).text(text).fontSize(size).textColor(CardColours::kInk).at({0.5f, 1.0f}, at, box);
}

engine::UiNode PlainCard::button(const std::string& name, const std::string& text, glm::vec4 color) {
    return ui::button(name).text(text).color(color);
}

} // namespace game
