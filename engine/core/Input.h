#pragma once
#include <glm/vec2.hpp>
#include <string_view>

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
    /// "Mouse X" or "Mouse Y" (pixels × 0.1, up positive); 0 for other names.
    static float getAxis(std::string_view name);
    static bool keyDown(int keycode);
    static bool backKeyDown();
    static float wheel();
    static const InputState& state();
};

} // namespace engine
