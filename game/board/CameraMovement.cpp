#include "game/board/CameraMovement.h"

#include <algorithm>
#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/board/BoardCamera.h"

namespace game {

glm::quat CameraMovement::eulerRotation(glm::vec3 degrees) {
    glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

void CameraMovement::start() {
    move = false;
    // The starting orientation's y and z components are read as the yaw and roll in degrees:
    // a camera with no yaw and no roll ends looking straight down.
    glm::quat q = transform().rotation();
    rotval = {90.0f, q.y, q.z};
}

void CameraMovement::step(glm::vec3& position, glm::quat& rotation, glm::vec3 toPosition, glm::quat toRotation,
                          float dt) {
    rotation = glm::slerp(rotation, toRotation, std::clamp(kTurnRate * dt, 0.0f, 1.0f));
    glm::vec3 to = toPosition - position;
    float left = glm::length(to);
    float most = kMoveSpeed * dt;
    position = left <= most ? toPosition : position + to / left * most;
}

glm::quat CameraMovement::landingRotation(glm::vec3 position, glm::quat rotation, glm::vec3 toPosition) {
    const glm::quat toRotation = eulerRotation({90.0f, rotation.y, rotation.z});
    for (int frame = 0; frame < 100000 && position != toPosition; ++frame)
        step(position, rotation, toPosition, toRotation, 1.0f / 60.0f);
    return rotation;
}

void CameraMovement::update() {
    if (!move) return;
    // The camera that follows the pen on big boards lets go for good once the flight starts.
    if (auto* follow = gameObject()->getComponent<BoardCamera>(); follow && follow->enabled())
        follow->setEnabled(false);
    engine::Transform& t = transform();
    glm::vec3 p = t.position();
    glm::quat r = t.rotation();
    step(p, r, toploction, eulerRotation(rotval), engine::Time::deltaTime());
    t.setRotation(r);
    t.setPosition(p);
    if (t.position() == toploction) move = false;
}

} // namespace game
