#pragma once
#include <glm/vec3.hpp>

namespace engine {

class BoxCollider;
class GameObject;
class Transform;

/// What a ray cast hit. The collider pointer is valid while the collider lives: read the hit
/// in the frame of the cast, or keep a Ref to the collider.
struct RaycastHit {
    BoxCollider* collider = nullptr;
    /// World point where the ray met the box (the ray origin when it started inside).
    glm::vec3 point{0.0f};
    /// Outward normal of the face that was hit; minus the ray direction when the ray started
    /// inside the box.
    glm::vec3 normal{0.0f};
    /// World distance from the ray origin to point.
    float distance = 0.0f;

    /// The hit collider's transform, or null when nothing was hit.
    Transform* transform() const;
    /// The hit collider's object, or null when nothing was hit.
    GameObject* gameObject() const;
};

} // namespace engine
