#pragma once
#include <glm/vec4.hpp>

namespace engine {

/// Colours and sizes shared by a game's screens; the defaults are warm, candy-like and soft.
struct UiTheme {
    glm::vec4 background{1.0f, 0.957f, 0.918f, 1.0f};   ///< cream #FFF4EA
    glm::vec4 panel{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 panelAlt{0.973f, 0.957f, 1.0f, 1.0f};     ///< lilac white #F8F4FF
    glm::vec4 primary{1.0f, 0.42f, 0.545f, 1.0f};       ///< pink #FF6B8B
    glm::vec4 secondary{0.486f, 0.361f, 1.0f, 1.0f};    ///< violet #7C5CFF
    glm::vec4 accent{1.0f, 0.757f, 0.271f, 1.0f};       ///< gold #FFC145
    glm::vec4 success{0.2f, 0.769f, 0.506f, 1.0f};      ///< green #33C481
    glm::vec4 text{0.231f, 0.208f, 0.322f, 1.0f};       ///< ink #3B3552
    glm::vec4 mutedText{0.55f, 0.53f, 0.62f, 1.0f};
    glm::vec4 onColor{1.0f, 1.0f, 1.0f, 1.0f};          ///< text on coloured buttons
    glm::vec4 track{0.91f, 0.89f, 0.95f, 1.0f};         ///< empty slider and bar tracks
    glm::vec4 field{0.965f, 0.953f, 0.98f, 1.0f};       ///< text field fill
    glm::vec4 shadow{0.24f, 0.12f, 0.3f, 0.22f};
    float panelRadius = 32;
    float buttonRadius = 26;
    float fontSize = 30;

    /// The default look, used by UiFactory until the game hands in its own theme.
    static const UiTheme& standard() {
        static const UiTheme theme;
        return theme;
    }
};

} // namespace engine
