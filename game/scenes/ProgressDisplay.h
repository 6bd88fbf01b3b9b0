#pragma once

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace game {

/// The progress display shown while a board loads: a veil over the screen with a card that
/// holds a "Loading" title, the bar "Bar" (its Animator state "Idle" draws it from empty at
/// normalised time 0 to full at 1) and the percentage label "progress_text".
class ProgressDisplay {
public:
    /// Makes the display, hidden, as the last child of `canvas` (drawn over everything).
    static engine::GameObject* make(engine::Transform* canvas, const char* name = "ProgressBar");
};

} // namespace game
