#include "game/board/BoardCamera.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace game {

BoardCamera::BoardCamera(float pitchDegrees, float distance, float minX, float maxX, float minZ, float maxZ)
    : pitch_(pitchDegrees), distance_(distance), minX_(minX), maxX_(maxX), minZ_(minZ), maxZ_(maxZ) {}

glm::vec3 BoardCamera::clampAim(glm::vec3 p) const {
    return {std::clamp(p.x, minX_, std::max(minX_, maxX_)), 0.0f, std::clamp(p.z, minZ_, std::max(minZ_, maxZ_))};
}

void BoardCamera::start() {
    pen_ = engine::find("pen");
    aim_ = clampAim(pen_ ? pen_->transform().position() : glm::vec3(0.0f));
    place();
}

void BoardCamera::lateUpdate() {
    if (!pen_ || !pen_->activeInHierarchy()) return;
    glm::vec3 want = clampAim(pen_->transform().position());
    // Glide: most of the way in a quarter of a second, whatever the frame rate.
    float k = 1.0f - std::exp(-8.0f * engine::Time::deltaTime());
    aim_ += (want - aim_) * k;
    place();
}

void BoardCamera::place() {
    float p = glm::radians(pitch_);
    glm::vec3 forward(0.0f, -std::sin(p), std::cos(p));
    transform().setPosition(aim_ - forward * distance_);
    transform().setLocalEulerAngles({pitch_, 0.0f, 0.0f});
}

} // namespace game
