#pragma once
#include <limits>

#include <glm/vec3.hpp>

#include "engine/physics/RaycastHit.h"

namespace engine {

/// Ray casts against the colliders of the running engine.
class Physics {
public:
    /// Casts a ray from `origin` along `direction` (any length; distances are world units) and
    /// fills `hit` with the nearest enabled collider on an active object no farther than
    /// maxDistance (may be infinite). A ray that starts inside a box hits it at distance 0.
    /// False, with `hit` cleared, on a miss, a zero or non-finite direction or a negative or
    /// NaN maxDistance. One ray costs about the same on boards of 100 or 250,000 tiles.
    static bool raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit);
    /// As above with no distance limit.
    static bool raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit) {
        return raycast(origin, direction, std::numeric_limits<float>::infinity(), hit);
    }
};

} // namespace engine
