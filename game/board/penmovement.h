#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"

namespace game {

/// The pen ("pen"): while the pointer is held, moves over the board in the direction of the
/// drag, at most 0.3 × speed units per second on each axis, kept within the board's bounds.
/// With "Pen under the pointer" on (underPointer), it goes straight to the board point under
/// the pointer instead, and the tip paints the whole way between two frames.
class penmovement : public engine::Behaviour {
    GM_COMPONENT(penmovement)
public:
    static constexpr float kAxisClamp = 0.3f;
    /// The widest bounds: the board scenes' layout.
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

    /// The pen's bounds now (the widest ones until fitBounds).
    float minX = kMinX, maxX = kMaxX, minZ = kMinZ, maxZ = kMaxZ;
    /// Fits the bounds to a board lying within boardMinX..boardMaxX, boardMinZ..boardMaxZ,
    /// plus `reach` on every side, never past the widest bounds: where the board fills them,
    /// they stay.
    void fitBounds(float boardMinX, float boardMaxX, float boardMinZ, float boardMaxZ, float reach);

    /// The pen follows the pointer (the player's setting, read when the pen starts).
    bool underPointer = false;
    /// World height of the tile faces: the pointer's ray meets the board there.
    float pointerPlaneY = 0.0f;
    /// In pointer mode, true when the pen was dragged on from where it was last frame (the
    /// tip then paints the way between); false on the frame a press begins.
    bool draggedOn() const { return draggedOn_; }
    /// Seconds of drag, in the rules' mode, in which the pointer outran the pen's cap.
    float outrunSeconds() const { return outrunSeconds_; }

protected:
    void start() override;
    void update() override;

private:
    void followPointer();
    bool held_ = false;
    bool draggedOn_ = false;
    float outrunSeconds_ = 0.0f;
};

} // namespace game
