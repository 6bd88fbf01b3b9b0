/*
 * Bounds a rotated box in world space and casts rays against it. A ray is turned into the box's
 * own frame for raySlabs, and the normal of the face it enters is turned back. Rotations are
 * normalized before use, so a stored quaternion need not have unit length.
 */
#include "engine/physics/OrientedBox.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "engine/physics/RaySlabs.h"

namespace engine {

namespace {

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

glm::vec3 worldHalfExtents(const OrientedBox& box) {
    const glm::mat3 r = glm::mat3_cast(glm::normalize(box.rotation));
    // Absolute columns add up each axis's largest reach: half extents (2, 1, 1) turned 90 degrees
    // about z give (1, 2, 1).
    const glm::mat3 a{glm::abs(r[0]), glm::abs(r[1]), glm::abs(r[2])};
    return a * box.halfExtents;
}

} // namespace

OrientedBox OrientedBox::fromMinMax(glm::vec3 min, glm::vec3 max) {
    OrientedBox box;
    box.center = (min + max) * 0.5f;
    // abs keeps the extents non-negative when the corners come swapped.
    box.halfExtents = glm::abs(max - min) * 0.5f;
    return box;
}

bool OrientedBox::valid() const {
    const float q = glm::dot(rotation, rotation);
    return finite(center) && finite(halfExtents) && halfExtents.x >= 0.0f && halfExtents.y >= 0.0f &&
           halfExtents.z >= 0.0f && std::isfinite(q) && q > 1e-12f;
}

glm::vec3 OrientedBox::worldMin() const { return center - worldHalfExtents(*this); }

glm::vec3 OrientedBox::worldMax() const { return center + worldHalfExtents(*this); }

std::optional<BoxRayHit> OrientedBox::intersect(glm::vec3 origin, glm::vec3 unitDirection, float maxDistance) const {
    // The negated comparison also rejects NaN, while infinity passes.
    if (!valid() || !(maxDistance >= 0.0f)) return std::nullopt;
    const glm::mat3 r = glm::mat3_cast(glm::normalize(rotation));
    const glm::mat3 toLocal = glm::transpose(r);
    float t = 0.0f;
    int axis = -1;
    const glm::vec3 localDir = toLocal * unitDirection;
    if (!raySlabs(toLocal * (origin - center), localDir, halfExtents, maxDistance, t, axis)) return std::nullopt;
    BoxRayHit hit;
    hit.distance = t;
    if (axis < 0) {
        hit.normal = -unitDirection;
    } else {
        // A ray going along local +x enters by the -x face, so its normal is -r[0].
        hit.normal = r[axis] * (localDir[axis] > 0.0f ? -1.0f : 1.0f);
    }
    return hit;
}

} // namespace engine
