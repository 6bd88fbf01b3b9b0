#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/BoxCollider.h"

namespace engine {

std::uint32_t PhysicsWorld::add(BoxCollider& collider) {
    std::uint32_t id;
    if (!freeSlots_.empty()) {
        id = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        id = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    slots_[id] = Slot{&collider, false};
    index_.insert(id, collider.worldBox());
    return id;
}

void PhysicsWorld::remove(std::uint32_t id) {
    if (id >= slots_.size() || !slots_[id].collider) return;
    // A queued move of this slot is skipped: its flag is clear (or belongs to the next user).
    slots_[id] = Slot{};
    index_.remove(id);
    freeSlots_.push_back(id);
}

void PhysicsWorld::markMoved(std::uint32_t id) {
    Slot& s = slots_[id];
    if (s.moved) return;
    s.moved = true;
    moved_.push_back(id);
}

void PhysicsWorld::applyMoves() {
    for (const std::uint32_t id : moved_) {
        Slot& s = slots_[id];
        if (!s.moved || !s.collider) continue;
        s.moved = false;
        index_.update(id, s.collider->worldBox());
    }
    moved_.clear();
}

void PhysicsWorld::sync() {
    applyMoves();
    index_.build();
}

bool PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                           RaycastHit& hit) {
    hit = RaycastHit{};
    applyMoves();
    const auto found = index_.raycast(origin, direction, maxDistance);
    if (!found) return false;
    hit.collider = slots_[found->id].collider;
    hit.point = found->point;
    hit.normal = found->normal;
    hit.distance = found->distance;
    return true;
}

} // namespace engine
