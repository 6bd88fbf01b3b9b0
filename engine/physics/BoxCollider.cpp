#include "engine/physics/BoxCollider.h"

#include <array>
#include <bit>
#include <cmath>
#include <map>
#include <mutex>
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

struct BoxCollider::Shape {
    glm::vec3 center;
    glm::vec3 size;
    mutable std::uint32_t users = 0;
};

namespace {

using ShapeKey = std::array<std::uint32_t, 6>;

ShapeKey shapeKey(glm::vec3 c, glm::vec3 z) {
    return {std::bit_cast<std::uint32_t>(c.x), std::bit_cast<std::uint32_t>(c.y), std::bit_cast<std::uint32_t>(c.z),
            std::bit_cast<std::uint32_t>(z.x), std::bit_cast<std::uint32_t>(z.y), std::bit_cast<std::uint32_t>(z.z)};
}

std::mutex shapeLock;

} // namespace

// The shared shapes, by the bits of their centre and size; a shape goes when its last
// collider lets go of it. Never destroyed: colliders may outlive statics.
std::map<std::array<std::uint32_t, 6>, BoxCollider::Shape>& BoxCollider::shapes() {
    static auto* pool = new std::map<ShapeKey, Shape>();
    return *pool;
}

const BoxCollider::Shape* BoxCollider::acquireShape(glm::vec3 center, glm::vec3 size) {
    std::lock_guard<std::mutex> hold(shapeLock);
    auto [it, made] = shapes().try_emplace(shapeKey(center, size), Shape{center, size, 0});
    ++it->second.users;
    return &it->second;
}

void BoxCollider::releaseShape(const Shape* shape) {
    std::lock_guard<std::mutex> hold(shapeLock);
    if (--shape->users == 0) shapes().erase(shapeKey(shape->center, shape->size));
}

BoxCollider::BoxCollider() : shape_(acquireShape(glm::vec3(0.0f), glm::vec3(1.0f))) {
    setStartless();
}

BoxCollider::BoxCollider(const BoxCollider& other)
    : EnableableComponent(other), TransformObserver(other),
      shape_(acquireShape(other.shape_->center, other.shape_->size)) {
    setStartless();
}

BoxCollider::~BoxCollider() {
    leave();
    releaseShape(shape_);
}

glm::vec3 BoxCollider::center() const { return shape_->center; }

glm::vec3 BoxCollider::size() const { return shape_->size; }

void BoxCollider::setCenter(glm::vec3 center) {
    const Shape* next = acquireShape(center, shape_->size);
    releaseShape(shape_);
    shape_ = next;
    moved();
}

void BoxCollider::setSize(glm::vec3 size) {
    const Shape* next = acquireShape(shape_->center, size);
    releaseShape(shape_);
    shape_ = next;
    moved();
}


void BoxCollider::onEnable() { join(); }

void BoxCollider::onDisable() { leave(); }

void BoxCollider::transformChanged(Transform&) { moved(); }

void BoxCollider::prepareWake() {
    if (id_ != kOutside || !gameObject() || !gameObject()->activeInHierarchy()) return;
    Engine* engine = Engine::tryCurrent();
    if (!engine) return;
    id_ = engine->service<PhysicsWorld>().stage(*this);
    transform().addObserver(this);
}

void BoxCollider::dropped() {
    transform().removeObserver(this);
    id_ = kOutside;
}

void BoxCollider::join() {
    Engine* engine = Engine::tryCurrent();
    if (id_ != kOutside) {
        if (engine)
            if (auto* world = engine->findService<PhysicsWorld>()) world->joinStaged(id_);
        return;
    }
    if (!engine) return;
    id_ = engine->service<PhysicsWorld>().add(*this);
    transform().addObserver(this);
}

// A collider lives in the engine that owns its object, whose physics world goes only after
// every object has: the world it joined is the current engine's.
void BoxCollider::leave() {
    if (id_ == kOutside) return;
    transform().removeObserver(this);
    if (Engine* engine = Engine::tryCurrent())
        if (auto* world = engine->findService<PhysicsWorld>()) world->remove(id_);
    id_ = kOutside;
}

void BoxCollider::moved() {
    if (id_ == kOutside) return;
    if (Engine* engine = Engine::tryCurrent())
        if (auto* world = engine->findService<PhysicsWorld>()) world->markMoved(id_);
}

OrientedBox BoxCollider::worldBox() const {
    return worldBox(transform().localToWorld(), shape_->center, shape_->size);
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
