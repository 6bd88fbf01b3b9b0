#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

/// On a picture too big to paint from afar, keeps the camera close enough that the tiles
/// and their numbers read well, gliding after the pen and never past the picture's edges.
/// On small pictures the scene leaves it out and the camera stays put.
class BoardCamera : public engine::Behaviour {
    GM_COMPONENT(BoardCamera)
public:
    /// Looks down at `pitchDegrees` from `distance`, its aim kept within the rectangle
    /// minX..maxX by minZ..maxZ of the board plane.
    BoardCamera(float pitchDegrees = 58.0f, float distance = 6.0f, float minX = 0, float maxX = 0, float minZ = 0,
                float maxZ = 0);

    /// Where the camera aims now (a point on the board plane).
    glm::vec3 aim() const { return aim_; }

protected:
    void start() override;
    void lateUpdate() override;

private:
    glm::vec3 clampAim(glm::vec3 p) const;
    void place();

    float pitch_;
    float distance_;
    float minX_, maxX_, minZ_, maxZ_;
    glm::vec3 aim_{0.0f};
    engine::Ref<engine::GameObject> pen_;
};

} // namespace game
