#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"

namespace game {

/// The pen ("pen"): while the pointer is held, moves over the board in the direction of the
/// drag, at most 0.3 × speed units per second on each axis, kept within the board's bounds.
class penmovement : public engine::Behaviour {
    GM_COMPONENT(penmovement)
public:
    static constexpr float kAxisClamp = 0.3f;
    static constexpr float kMinX = -5.5f;
    static constexpr float kMaxX = 5.55f;
    static constexpr float kMinZ = -1.5f;
    static constexpr float kMaxZ = 15.0f;

    /// Movement speed factor; 12 once started.
    float speed = 0;
    /// The clamped direction of the last frame in which the pen moved.
    glm::vec3 direction{0.0f};
    /// Whether drag input moves the pen (auto-fill turns it off while it drives).
    bool isMove = true;

protected:
    void start() override;
    void update() override;
};

} // namespace game
