#include "game/board/penmovement.h"

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/core/InputState.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void penmovement::start() { speed = 12.0f; }

namespace {
float keyAxis(int negative, int positive) {
    return (engine::Input::keyHeld(positive) ? penmovement::kAxisClamp : 0.0f) -
           (engine::Input::keyHeld(negative) ? penmovement::kAxisClamp : 0.0f);
}
} // namespace

void penmovement::update() {
    if (!isMove) return;
    // W A S D drive the pen as a drag at full speed would; holding Space is holding the pointer.
    // A gamepad's left stick drives it in proportion, at most at full speed.
    const glm::vec2 stick = engine::Input::stick();
    const float keyX = std::clamp(keyAxis('a', 'd') + stick.x * kAxisClamp, -kAxisClamp, kAxisClamp);
    const float keyZ = std::clamp(keyAxis('s', 'w') + stick.y * kAxisClamp, -kAxisClamp, kAxisClamp);
    const bool keys = keyX != 0.0f || keyZ != 0.0f;
    if (!keys && !engine::Input::pointerHeld() && !engine::Input::keyHeld(engine::keys::Space)) return;
    float x = keys ? keyX : std::clamp(engine::Input::getAxis("Mouse X"), -kAxisClamp, kAxisClamp);
    float z = keys ? keyZ : std::clamp(engine::Input::getAxis("Mouse Y"), -kAxisClamp, kAxisClamp);
    direction = {x, 0.0f, z};
    engine::Transform& t = transform();
    // Along the pen's own axes.
    glm::vec3 p = t.position() + t.rotation() * (direction * speed * engine::Time::deltaTime());
    p.x = std::clamp(p.x, kMinX, kMaxX);
    p.z = std::clamp(p.z, kMinZ, kMaxZ);
    t.setPosition(p);
}

} // namespace game
