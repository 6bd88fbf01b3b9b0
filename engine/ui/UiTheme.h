#pragma once
#include <glm/vec4.hpp>

namespace engine {

/// Colours and sizes shared by a game's screens.
struct UiTheme {
    // A plain, neutral look; a game hands in its own theme at start-up (UiFactory::setTheme).
    glm::vec4 background{0.94f, 0.94f, 0.95f, 1.0f};
    glm::vec4 panel{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 panelAlt{0.96f, 0.96f, 0.97f, 1.0f};
    glm::vec4 primary{0.2f, 0.45f, 0.85f, 1.0f};
    glm::vec4 secondary{0.45f, 0.5f, 0.6f, 1.0f};
    glm::vec4 accent{0.95f, 0.65f, 0.2f, 1.0f};
    glm::vec4 success{0.25f, 0.65f, 0.35f, 1.0f};
    glm::vec4 text{0.15f, 0.15f, 0.18f, 1.0f};
    glm::vec4 mutedText{0.5f, 0.5f, 0.55f, 1.0f};
    glm::vec4 onColor{1.0f, 1.0f, 1.0f, 1.0f}; ///< text on coloured buttons
    glm::vec4 track{0.88f, 0.88f, 0.9f, 1.0f}; ///< empty slider and bar tracks
    glm::vec4 field{0.97f, 0.97f, 0.98f, 1.0f}; ///< text field fill
    glm::vec4 shadow{0.0f, 0.0f, 0.0f, 0.2f};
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
