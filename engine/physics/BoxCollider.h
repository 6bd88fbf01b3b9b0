#pragma once
#include <cstdint>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/EnableableComponent.h"
// Transform.h needs GameObject complete (its child list owns GameObjects).
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/OrientedBox.h"

namespace engine {

class PhysicsWorld;

/// A box that ray casts hit, given in the object's local space (centre and full size) and
/// placed by its transform. It is in the scene's physics world while it is enabled and its
/// object is active in the hierarchy; a hidden object or a disabled collider is never hit.
/// A collider on an object queued for destroy stays hittable until the end of the frame.
class BoxCollider : public EnableableComponent, public TransformObserver {
    GM_COMPONENT(BoxCollider)

public:
    BoxCollider() { setStartless(); }
    /// A copy starts outside any world; it joins when it wakes.
    BoxCollider(const BoxCollider& other);
    ~BoxCollider() override;

    /// Centre of the box in the object's local space (default 0, 0, 0).
    glm::vec3 center() const { return center_; }
    void setCenter(glm::vec3 center);
    /// Full edge lengths in the object's local space (default 1, 1, 1). Negative values act
    /// as their magnitude.
    glm::vec3 size() const { return size_; }
    void setSize(glm::vec3 size);

    // Turning it off (setEnabled) takes it out of ray casts at once; on again puts it back.

    /// The box in world space as ray casts see it now. A sheared transform is approximated by
    /// the box of its nearest unsheared frame.
    OrientedBox worldBox() const;
    /// The box that `localToWorld` makes of a local centre and size.
    static OrientedBox worldBox(const glm::mat4& localToWorld, glm::vec3 center, glm::vec3 size);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void transformChanged(Transform& t) override;
    void join();
    void leave();
    void moved();

    glm::vec3 center_{0.0f};
    glm::vec3 size_{1.0f};
    PhysicsWorld* world_ = nullptr;
    std::uint32_t id_ = 0;
};

} // namespace engine
