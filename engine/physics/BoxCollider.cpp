/*
 * Gives a collider its box and keeps it registered with the physics world. Centre and size live in
 * a process-wide table of reference-counted shapes, and the collider holds only a number into it;
 * changing either value takes a new shape, releases the old one and tells the world. Membership is
 * tracked by id_: prepareWake stages the collider while its scene loads, join completes or starts
 * the registration, and leave undoes it. worldBox combines the shared shape with the transform's
 * matrix on each call.
 */
#include "engine/physics/BoxCollider.h"

#include <array>
#include <bit>
#include <cmath>
#include <map>
#include <atomic>
#include <mutex>
#include <vector>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

/// Any unit vector at right angles to v (v has unit length).
glm::vec3 perpendicular(glm::vec3 v) {
    // Crossing with an axis nearly parallel to v would give a vector too short to normalize. Below
    // 0.9 the product with the x axis is at least about 0.43 long; otherwise v leans towards x and
    // the y axis is used.
    const glm::vec3 other = std::abs(v.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    return glm::normalize(glm::cross(v, other));
}

} // namespace

struct BoxCollider::Shape {
    glm::vec3 center;
    glm::vec3 size;
    // Number of colliders holding this shape; changed only under the table's lock.
    std::uint32_t users = 0;
};

namespace {

using ShapeKey = std::array<std::uint32_t, 6>;

// Compares the floats by their bits, which gives the map a strict order even for NaN. The price is
// that 0.0 and -0.0 count as different shapes.
ShapeKey shapeKey(glm::vec3 c, glm::vec3 z) {
    return {std::bit_cast<std::uint32_t>(c.x), std::bit_cast<std::uint32_t>(c.y), std::bit_cast<std::uint32_t>(c.z),
            std::bit_cast<std::uint32_t>(z.x), std::bit_cast<std::uint32_t>(z.y), std::bit_cast<std::uint32_t>(z.z)};
}

constexpr std::uint32_t kShapeChunk = 256;
// 256 shapes in each of 16384 chunks allow 4194304 distinct shapes at once.
constexpr std::uint32_t kShapeChunks = 16384;

} // namespace

// The shared shapes by number, in chunks that never move, so that reading one takes no lock;
// a number is reused once its last collider lets go of it. Never destroyed: colliders may
// outlive statics.
struct ShapeTable {
    // Guards the members below and the users counts; only the chunk pointers are also read without
    // it.
    std::mutex lock;
    std::map<ShapeKey, std::uint32_t> numbers;
    std::vector<std::uint32_t> free;
    std::uint32_t count = 0;
    // Held as void* because Shape is a private type of BoxCollider. A chunk is allocated when the
    // first number in it is handed out.
    std::atomic<void*> chunks[kShapeChunks] = {};
};

namespace {
ShapeTable& shapeTable() {
    static auto* table = new ShapeTable();
    return *table;
}
} // namespace

// Number 600 is item 88 of chunk 2. The acquire load pairs with the release store in acquireShape,
// so a reader that sees the pointer also sees the constructed chunk. The number must be one the
// caller still holds.
const BoxCollider::Shape& BoxCollider::shape(std::uint32_t number) {
    auto* chunk = static_cast<Shape*>(shapeTable().chunks[number / kShapeChunk].load(std::memory_order_acquire));
    return chunk[number % kShapeChunk];
}

// Returns a number with one use added for the caller, to be given back through releaseShape. An
// equal box is shared; otherwise a freed number is taken before a fresh one.
std::uint32_t BoxCollider::acquireShape(glm::vec3 center, glm::vec3 size) {
    ShapeTable& t = shapeTable();
    std::lock_guard<std::mutex> hold(t.lock);
    const ShapeKey key = shapeKey(center, size);
    if (auto it = t.numbers.find(key); it != t.numbers.end()) {
        ++const_cast<Shape&>(shape(it->second)).users;
        return it->second;
    }
    std::uint32_t n;
    if (!t.free.empty()) {
        n = t.free.back();
        t.free.pop_back();
    } else if (t.count < kShapeChunk * kShapeChunks) {
        n = t.count++;
        if (!t.chunks[n / kShapeChunk].load(std::memory_order_relaxed))
            t.chunks[n / kShapeChunk].store(new Shape[kShapeChunk], std::memory_order_release);
    } else {
        // More distinct boxes at once than the table holds: this one shares a box already made.
        Log::error("BoxCollider: too many distinct collider shapes; another box's shape stands in");
        // The map cannot be empty here: with no free number and the count at its limit, each
        // number is in use and has its key. The added use keeps the later release balanced.
        const std::uint32_t stand = t.numbers.begin()->second;
        ++const_cast<Shape&>(shape(stand)).users;
        return stand;
    }
    Shape& s = const_cast<Shape&>(shape(n));
    s = Shape{center, size, 1};
    t.numbers.emplace(key, n);
    return n;
}

void BoxCollider::releaseShape(std::uint32_t number) {
    ShapeTable& t = shapeTable();
    std::lock_guard<std::mutex> hold(t.lock);
    Shape& s = const_cast<Shape&>(shape(number));
    if (--s.users > 0) return;
    // The key can be rebuilt from the shape because a shape is never edited while in use; the
    // setters switch to another number instead.
    t.numbers.erase(shapeKey(s.center, s.size));
    t.free.push_back(number);
}

BoxCollider::BoxCollider() : shape_(acquireShape(glm::vec3(0.0f), glm::vec3(1.0f))) { setStartless(); }

BoxCollider::BoxCollider(const BoxCollider& other)
    : EnableableComponent(other), shape_(acquireShape(shape(other.shape_).center, shape(other.shape_).size)) {
    setStartless();
}

BoxCollider::~BoxCollider() {
    // Leaves the world first, while the shape number is still held.
    leave();
    releaseShape(shape_);
}

glm::vec3 BoxCollider::center() const { return shape(shape_).center; }

glm::vec3 BoxCollider::size() const { return shape(shape_).size; }

void BoxCollider::setCenter(glm::vec3 center) {
    // Taking the new shape before releasing the old matters when both are the same: the count goes
    // from 1 to 2 and back, instead of reaching zero and freeing a shape still wanted.
    const std::uint32_t next = acquireShape(center, shape(shape_).size);
    releaseShape(shape_);
    shape_ = next;
    moved();
}

void BoxCollider::setSize(glm::vec3 size) {
    const std::uint32_t next = acquireShape(shape(shape_).center, size);
    releaseShape(shape_);
    shape_ = next;
    moved();
}


void BoxCollider::onEnable() { join(); }

void BoxCollider::onDisable() { leave(); }

void BoxCollider::transformChanged(Transform&) { moved(); }

void BoxCollider::prepareWake() {
    // Does nothing when already staged or joined, so a second call cannot register the collider
    // twice.
    if (id_ != kOutside || !gameObject() || !gameObject()->activeInHierarchy()) return;
    Engine* engine = Engine::tryCurrent();
    if (!engine) return;
    id_ = engine->service<PhysicsWorld>().stage(*this);
    transform().addObserver(this);
}

// Clears the collider's own side only, since the world has already let go. With id_ back at
// kOutside, a later join registers it afresh.
void BoxCollider::dropped() {
    transform().removeObserver(this);
    id_ = kOutside;
}

void BoxCollider::join() {
    Engine* engine = Engine::tryCurrent();
    // An id at this point comes from prepareWake, which also added the observer, so only the
    // world's side is left to complete.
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
    // Makes the call repeatable: onDisable and the destructor may both reach it.
    if (id_ == kOutside) return;
    transform().removeObserver(this);
    if (Engine* engine = Engine::tryCurrent())
        if (auto* world = engine->findService<PhysicsWorld>()) world->remove(id_);
    id_ = kOutside;
}

void BoxCollider::moved() {
    // Setters also run on colliders outside the world, which have nothing to report. Otherwise
    // only the id is passed on and no box is computed here.
    if (id_ == kOutside) return;
    if (Engine* engine = Engine::tryCurrent())
        if (auto* world = engine->findService<PhysicsWorld>()) world->markMoved(id_);
}

OrientedBox BoxCollider::worldBox() const {
    const Shape& s = shape(shape_);
    return worldBox(transform().localToWorld(), s.center, s.size);
}

OrientedBox BoxCollider::worldBox(const glm::mat4& localToWorld, glm::vec3 center, glm::vec3 size) {
    OrientedBox box;
    box.center = glm::vec3(localToWorld * glm::vec4(center, 1.0f));
    const glm::mat3 m(localToWorld);
    // Each matrix column times its half size is a half edge in world space, and its length is the
    // half extent. A unit box under a scale of 2, 1, 1 gets half extents 1, 0.5, 0.5.
    const glm::vec3 half = glm::abs(size) * 0.5f;
    const glm::vec3 a[3] = {m[0] * half.x, m[1] * half.y, m[2] * half.z};
    const glm::vec3 len(glm::length(a[0]), glm::length(a[1]), glm::length(a[2]));
    box.halfExtents = len;
    // The box's axes: the scaled columns made orthonormal, longest first, so that a flattened
    // axis takes its direction from the others. Shear is dropped; a mirrored frame becomes a
    // rotation, which describes the same box.
    int order[3] = {0, 1, 2};
    // Three compare-and-swap steps sort the axes by falling length: lengths 1, 3, 2 give the order
    // 1, 2, 0.
    if (len[order[1]] > len[order[0]]) std::swap(order[0], order[1]);
    if (len[order[2]] > len[order[0]]) std::swap(order[0], order[2]);
    if (len[order[2]] > len[order[1]]) std::swap(order[1], order[2]);
    const int i0 = order[0];
    const int i1 = order[1];
    const int i2 = order[2];
    glm::vec3 u[3];
    u[i0] = len[i0] > 0.0f ? a[i0] / len[i0] : glm::vec3(1, 0, 0);
    // Removes the part of the second axis that runs along the first. If almost nothing remains,
    // measured against the longest axis, the direction would be rounding noise and some
    // perpendicular is used.
    const glm::vec3 v1 = a[i1] - glm::dot(a[i1], u[i0]) * u[i0];
    const float l1 = glm::length(v1);
    u[i1] = l1 > 1e-6f * len[i0] && l1 > 0.0f ? v1 / l1 : perpendicular(u[i0]);
    u[i2] = glm::cross(u[i0], u[i1]);
    // Sorting may have swapped two axes, which makes the cross product point backwards. With order
    // 1, 0, 2 and no rotation, y × x gives -z, and the flip restores +z. quat_cast needs this
    // right-handed frame.
    if (glm::dot(glm::cross(u[0], u[1]), u[2]) < 0.0f) u[i2] = -u[i2];
    box.rotation = glm::quat_cast(glm::mat3(u[0], u[1], u[2]));
    return box;
}

} // namespace engine
