#include "engine/physics/BoxCollider.h"

#include <cmath>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

/// Any unit vector at right angles to v (v has unit length).
glm::vec3 perpendicular(glm::vec3 v) {
    const glm::vec3 other = std::abs(v.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    return glm::normalize(glm::cross(v, other));
}

} // namespace

BoxCollider::BoxCollider(const BoxCollider& other)
    : EnableableComponent(other), TransformObserver(other), center_(other.center_), size_(other.size_) {
    setStartless();
}

BoxCollider::~BoxCollider() { leave(); }

void BoxCollider::setCenter(glm::vec3 center) {
    center_ = center;
    moved();
}

void BoxCollider::setSize(glm::vec3 size) {
    size_ = size;
    moved();
}


void BoxCollider::onEnable() { join(); }

void BoxCollider::onDisable() { leave(); }

void BoxCollider::transformChanged(Transform&) { moved(); }

void BoxCollider::join() {
    if (world_) return;
    Engine* engine = Engine::tryCurrent();
    if (!engine) return;
    world_ = &engine->service<PhysicsWorld>();
    id_ = world_->add(*this);
    transform().addObserver(this);
}

void BoxCollider::leave() {
    if (!world_) return;
    transform().removeObserver(this);
    world_->remove(id_);
    world_ = nullptr;
}

void BoxCollider::moved() {
    if (world_) world_->markMoved(id_);
}

OrientedBox BoxCollider::worldBox() const {
    return worldBox(transform().localToWorld(), center_, size_);
}

OrientedBox BoxCollider::worldBox(const glm::mat4& localToWorld, glm::vec3 center,
                                  glm::vec3 size) {
    OrientedBox box;
    box.center = glm::vec3(localToWorld * glm::vec4(center, 1.0f));
    const glm::mat3 m(localToWorld);
    const glm::vec3 half = glm::abs(size) * 0.5f;
    const glm::vec3 a[3] = {m[0] * half.x, m[1] * half.y, m[2] * half.z};
    const glm::vec3 len(glm::length(a[0]), glm::length(a[1]), glm::length(a[2]));
    box.halfExtents = len;
    // The box's axes: the scaled columns made orthonormal, longest first, so that a flattened
    // axis takes its direction from the others. Shear is dropped; a mirrored frame becomes a
    // rotation, which describes the same box.
    int order[3] = {0, 1, 2};
    if (len[order[1]] > len[order[0]]) std::swap(order[0], order[1]);
    if (len[order[2]] > len[order[0]]) std::swap(order[0], order[2]);
    if (len[order[2]] > len[order[1]]) std::swap(order[1], order[2]);
    const int i0 = order[0];
    const int i1 = order[1];
    const int i2 = order[2];
    glm::vec3 u[3];
    u[i0] = len[i0] > 0.0f ? a[i0] / len[i0] : glm::vec3(1, 0, 0);
    const glm::vec3 v1 = a[i1] - glm::dot(a[i1], u[i0]) * u[i0];
    const float l1 = glm::length(v1);
    u[i1] = l1 > 1e-6f * len[i0] && l1 > 0.0f ? v1 / l1 : perpendicular(u[i0]);
    u[i2] = glm::cross(u[i0], u[i1]);
    if (glm::dot(glm::cross(u[0], u[1]), u[2]) < 0.0f) u[i2] = -u[i2];
    box.rotation = glm::quat_cast(glm::mat3(u[0], u[1], u[2]));
    return box;
}

} // namespace engine
