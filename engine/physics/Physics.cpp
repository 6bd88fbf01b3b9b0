/*
 * Forwards the static ray cast to the current engine's PhysicsWorld; with no engine, the hit is
 * cleared and counts as a miss.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

bool Physics::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit) {
    Engine* engine = Engine::tryCurrent();
    if (!engine) {
        hit = RaycastHit{};
        return false;
    }
    return engine->service<PhysicsWorld>().raycast(origin, direction, maxDistance, hit);
}

} // namespace engine
