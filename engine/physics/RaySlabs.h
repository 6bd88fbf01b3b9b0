#pragma once
#include <glm/vec3.hpp>

namespace engine {

/// Slab test of a ray against the box [-half, half], both given in the box's own frame.
/// On a hit no farther than maxT, sets `t` (0 when the origin is inside or on the box) and
/// `axis` (the axis of the entered face, or -1 when the origin is inside) and returns true.
/// Directions need not be unit length; `t` is in units of the direction's length.
inline bool raySlabs(const glm::vec3& origin, const glm::vec3& dir, const glm::vec3& half, float maxT, float& t,
                     int& axis) {
    float tNear = -1.0f;
    float tFar = maxT;
    int nearAxis = -1;
    for (int i = 0; i < 3; ++i) {
        if (dir[i] == 0.0f) {
            if (origin[i] < -half[i] || origin[i] > half[i]) return false;
            continue;
        }
        const float inv = 1.0f / dir[i];
        float t0 = (-half[i] - origin[i]) * inv;
        float t1 = (half[i] - origin[i]) * inv;
        if (t0 > t1) {
            const float s = t0;
            t0 = t1;
            t1 = s;
        }
        if (t0 > tNear) {
            tNear = t0;
            nearAxis = i;
        }
        if (t1 < tFar) tFar = t1;
        if (tNear > tFar) return false;
    }
    if (tFar < 0.0f) return false;
    if (tNear < 0.0f) {
        t = 0.0f;
        axis = -1;
    } else {
        t = tNear;
        axis = nearAxis;
    }
    return true;
}

} // namespace engine
