#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace monkey {

/// What a player sees to press on the screen now: the active, interactable widgets of every
/// loaded scene's interface (buttons, toggles, sliders, inputs, drop-downs, scroll views, the
/// level select's tiles among the buttons), with their rectangles in window pixels (origin
/// bottom-left, as the scene dump gives them), plus a signature of the screen's state that
/// changes when the game answers input.
class ScreenTargets {
public:
    struct Target {
        enum class Kind { Button, Toggle, Slider, Input, Dropdown, Scroll };
        Kind kind = Kind::Button;
        std::string name;
        glm::vec2 lo{0.0f};
        glm::vec2 size{0.0f};
        glm::vec2 centre() const { return lo + size * 0.5f; }
    };

    /// Looks at the loaded scenes; targets entirely outside `window` are left out.
    static ScreenTargets look(glm::ivec2 window);

    std::vector<Target> targets;
    /// Open dialogs (popups, closing ones included).
    int popups = 0;
    /// A text field has the keyboard.
    bool typing = false;
    /// A dialog or a card of the persistent overlays lies over the scene.
    bool covered = false;
    /// Changes with the widgets shown, their states and values, and the open dialogs.
    uint64_t signature = 0;
};

} // namespace monkey
