#pragma once
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

/// Where and how a ray met a box.
struct BoxRayHit {
    /// Distance along the unit ray direction; 0 when the ray starts inside the box.
    float distance = 0.0f;
    /// Outward normal of the face that was hit; minus the ray direction when the ray starts
    /// inside the box.
    glm::vec3 normal{0.0f};
};

/// A world-space box: centre, half extents along its own axes, and the rotation of those axes.
struct OrientedBox {
    glm::vec3 center{0.0f};
    glm::vec3 halfExtents{0.5f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

    /// An unrotated box spanning min..max.
    static OrientedBox fromMinMax(glm::vec3 min, glm::vec3 max);

    /// True when every number is finite, the half extents are not negative and the rotation is
    /// not the zero quaternion. An index never hits an invalid box.
    bool valid() const;
    /// Corners of the smallest axis-aligned box that holds this one.
    glm::vec3 worldMin() const;
    glm::vec3 worldMax() const;
    /// Exact ray test. `unitDirection` must have length 1; hits farther than maxDistance are
    /// misses. A ray that starts inside (or on) the box hits it at distance 0.
    std::optional<BoxRayHit> intersect(glm::vec3 origin, glm::vec3 unitDirection, float maxDistance) const;
};

} // namespace engine
