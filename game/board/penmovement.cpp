/*
 * Moves the pen in one of two ways: by a clamped direction from keys, stick or drag, or, in
 * pointer mode, straight to where the pointer's ray meets the tile plane. Keys and stick take
 * precedence over the pointer in both. Either way the position ends up within the bounds that
 * fitBounds narrows to the board.
 */
#include "game/board/penmovement.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/InputState.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Prefs.h"
#include "engine/render/Camera.h"
#include "game/state/PrefKeys.h"

namespace game {

void penmovement::start() {
    speed = 12.0f;
    underPointer = engine::Prefs::getString(PrefKeys::penUnderPointer, PrefKeys::off) == PrefKeys::on;
}

void penmovement::fitBounds(float boardMinX, float boardMaxX, float boardMinZ, float boardMaxZ, float reach) {
    // Each maximum is clamped from its own minimum up, so the range never inverts and the later
    // clamps stay valid. A board from -2 to 5.3 with reach 0.5 gives -2.5 to 5.55, as 5.8 is past
    // the widest bound.
    minX = std::clamp(boardMinX - reach, kMinX, kMaxX);
    maxX = std::clamp(boardMaxX + reach, minX, kMaxX);
    minZ = std::clamp(boardMinZ - reach, kMinZ, kMaxZ);
    maxZ = std::clamp(boardMaxZ + reach, minZ, kMaxZ);
}

namespace {
float keyAxis(int negative, int positive) {
    return (engine::Input::keyHeld(positive) ? penmovement::kAxisClamp : 0.0f) -
           (engine::Input::keyHeld(negative) ? penmovement::kAxisClamp : 0.0f);
}
} // namespace

void penmovement::update() {
    const bool wasHeld = held_;
    // Worked out before the isMove check, so held_ is false while dragging is off and the first
    // held frame afterwards counts as a new press.
    held_ = engine::Input::pointerHeld() && isMove && !engine::Input::pointerClaimed();
    draggedOn_ = false;
    if (!isMove) return;
    // W A S D drive the pen as a drag at full speed would; holding Space is holding the pointer.
    // A gamepad's left stick drives it in proportion, at most at full speed.
    const glm::vec2 stick = engine::Input::stick();
    // Key and stick add up before the clamp: 'd' with the stick at 0.5 is 0.3 + 0.15, held at 0.3.
    // Opposite keys cancel out.
    const float keyX = std::clamp(keyAxis('a', 'd') + stick.x * kAxisClamp, -kAxisClamp, kAxisClamp);
    const float keyZ = std::clamp(keyAxis('s', 'w') + stick.y * kAxisClamp, -kAxisClamp, kAxisClamp);
    const bool keys = keyX != 0.0f || keyZ != 0.0f;
    if (!keys && !engine::Input::pointerHeld() && !engine::Input::keyHeld(engine::keys::Space)) return;
    if (underPointer && !keys) {
        // The pen under the pointer follows a held pointer only (keys drive it as the rules' pen).
        if (!held_) return;
        followPointer();
        draggedOn_ = wasHeld;
        return;
    }
    const float rawX = keys ? keyX : engine::Input::getAxis("Mouse X");
    const float rawZ = keys ? keyZ : engine::Input::getAxis("Mouse Y");
    if (std::abs(rawX) > kAxisClamp || std::abs(rawZ) > kAxisClamp) outrunSeconds_ += engine::Time::deltaTime();
    // Each axis is held on its own: at speed 12 that is 3.6 units per second per axis, about 5.1
    // on a diagonal.
    float x = std::clamp(rawX, -kAxisClamp, kAxisClamp);
    float z = std::clamp(rawZ, -kAxisClamp, kAxisClamp);
    direction = {x, 0.0f, z};
    engine::Transform& t = transform();
    // Along the pen's own axes.
    glm::vec3 p = t.position() + t.rotation() * (direction * speed * engine::Time::deltaTime());
    p.x = std::clamp(p.x, minX, maxX);
    p.z = std::clamp(p.z, minZ, maxZ);
    t.setPosition(p);
}

void penmovement::followPointer() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const engine::CameraRay ray = cam->screenPointToRay(engine::Input::pointerPosition());
    if (std::abs(ray.direction.y) < 1e-6f) return;
    // From height 10, with direction y -0.5 and the plane at 0, this is -10 / -0.5 = 20. A result
    // of zero or less means the plane is not in front of the ray, and the pen stays put.
    const float along = (pointerPlaneY - ray.origin.y) / ray.direction.y;
    if (along <= 0.0f) return;
    const glm::vec3 on = ray.origin + ray.direction * along;
    engine::Transform& t = transform();
    glm::vec3 p = t.position();
    p.x = std::clamp(on.x, minX, maxX);
    p.z = std::clamp(on.z, minZ, maxZ);
    t.setPosition(p);
}

} // namespace game
