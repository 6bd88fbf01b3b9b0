/*
 * Moves the pen by pointer drag while isMove allows it.
 */
#include "game/board/penmovement.h"

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void penmovement::start() { speed = 12.0f; }

void penmovement::update() {
    if (!engine::Input::pointerHeld() || !isMove) return;
    float x = std::clamp(engine::Input::getAxis("Mouse X"), -kAxisClamp, kAxisClamp);
    float z = std::clamp(engine::Input::getAxis("Mouse Y"), -kAxisClamp, kAxisClamp);
    // With speed 12, an axis reading of 1 is cut to 0.3, so the pen moves at most 3.6 units per
    // second along that axis.
    direction = {x, 0.0f, z};
    engine::Transform& t = transform();
    // Along the pen's own axes.
    glm::vec3 p = t.position() + t.rotation() * (direction * speed * engine::Time::deltaTime());
    p.x = std::clamp(p.x, kMinX, kMaxX);
    p.z = std::clamp(p.z, kMinZ, kMaxZ);
    t.setPosition(p);
}

} // namespace game
