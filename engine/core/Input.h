#pragma once
#include <glm/vec2.hpp>
#include <string_view>
#include <vector>

#include "engine/core/InputState.h"

namespace engine {

/// This frame's input of the current engine (static facade over its InputState).
class Input {
public:
    static bool pointerHeld();
    static bool pointerDown();
    static bool pointerUp();
    static glm::vec2 pointerPosition();
    static glm::vec2 pointerDelta();
    /// "Mouse X" or "Mouse Y": reference pixels × sensitivity ÷ view zoom, up positive; 0 for
    /// other names and while the press belongs to the interface (see InputState).
    static float getAxis(std::string_view name);
    static bool doubleClick();
    static bool secondaryHeld();
    static const std::vector<Touch>& touches();
    /// Whether the current press belongs to the interface or a two-finger gesture.
    static bool pointerClaimed();
    /// Whether the pointer is over a widget that takes pointer input.
    static bool pointerOverInterface();
    /// Sets the view's magnification that the axes divide by (see InputState::setViewZoom).
    static void setViewZoom(glm::vec2 zoom);
    /// Window pixels per reference pixel.
    static float referenceScale();
    static bool keyDown(int keycode);
    static bool keyHeld(int keycode);
    static glm::vec2 stick();
    static bool backKeyDown();
    static float wheel();
    static const InputState& state();
};

} // namespace engine
