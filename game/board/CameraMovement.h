#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"

namespace game {

/// On the main camera: when the picture is complete, flies the camera to an overhead pose
/// (`toploction`, looking straight down) so the whole picture is seen. The pen tip's
/// completion test sets `move`; the flight ends when the camera reaches the position.
class CameraMovement : public engine::Behaviour {
    GM_COMPONENT(CameraMovement)
public:
    /// Position speed of the flight (units a second) and rotation rate (fraction a second).
    static constexpr float kMoveSpeed = 10.0f;
    static constexpr float kTurnRate = 5.0f;

    CameraMovement() = default;
    explicit CameraMovement(glm::vec3 endPosition) : toploction(endPosition) {}

    /// True while the camera flies to its end pose.
    bool move = false;
    /// The end position in world units (given by the board scene).
    glm::vec3 toploction{0.0f};
    /// The end orientation as Euler angles in degrees (pitch 90: straight down); computed at start.
    glm::vec3 rotval{0.0f};

    /// The rotation the Euler angles stand for (Z, then X, then Y, as transforms read them).
    static glm::quat eulerRotation(glm::vec3 degrees);
    /// The end orientation a camera starting at `position` and `rotation` gets when it flies
    /// to `toPosition` at the nominal 60 frames a second (the turn stops with the move).
    static glm::quat landingRotation(glm::vec3 position, glm::quat rotation, glm::vec3 toPosition);
    /// One frame of the flight from `position`, `rotation` toward the end pose.
    static void step(glm::vec3& position, glm::quat& rotation, glm::vec3 toPosition, glm::quat toRotation, float dt);

protected:
    void start() override;
    void update() override;
};

} // namespace game
