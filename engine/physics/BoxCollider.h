#pragma once
#include <cstdint>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/BlockPool.h"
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
class BoxCollider : public EnableableComponent {
    GM_COMPONENT(BoxCollider)
    GM_POOLED(BoxCollider)

public:
    BoxCollider();
    /// A copy starts outside any world; it joins when it wakes.
    BoxCollider(const BoxCollider& other);
    ~BoxCollider() override;

    /// Centre of the box in the object's local space (default 0, 0, 0).
    glm::vec3 center() const;
    void setCenter(glm::vec3 center);
    /// Full edge lengths in the object's local space (default 1, 1, 1). Negative values act
    /// as their magnitude.
    glm::vec3 size() const;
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
    /// While its scene loads: waits in the physics world, unseen, until the scene wakes.
    void prepareWake() override;

private:
    friend class PhysicsWorld;
    /// The world let go of it (it was staged and did not wake).
    void dropped();
    void transformChanged(Transform& t) override;
    void join();
    void leave();
    void moved();

    /// Centre and size, one shared copy per distinct box (a board's tiles all have one), by
    /// its number in a table of shapes.
    struct Shape;
    static const Shape& shape(std::uint32_t number);
    static std::uint32_t acquireShape(glm::vec3 center, glm::vec3 size);
    static void releaseShape(std::uint32_t number);
    static constexpr std::uint32_t kOutside = 0xffffffffu;

    std::uint32_t shape_;
    /// Its id in the engine's physics world, kOutside while not in it.
    std::uint32_t id_ = kOutside;
};

} // namespace engine
