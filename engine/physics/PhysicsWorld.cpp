#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/BoxCollider.h"

namespace engine {

std::uint32_t PhysicsWorld::add(BoxCollider& collider) {
    std::uint32_t id;
    if (!freeSlots_.empty()) {
        id = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        id = static_cast<std::uint32_t>(colliders_.size());
        colliders_.push_back(nullptr);
        movedFlags_.push_back(false);
    }
    colliders_[id] = &collider;
    movedFlags_[id] = false;
    index_.insert(id, collider.worldBox());
    return id;
}

void PhysicsWorld::remove(std::uint32_t id) {
    if (id >= colliders_.size() || !colliders_[id]) return;
    // A queued move of this slot is skipped: its flag is clear (or belongs to the next user).
    colliders_[id] = nullptr;
    movedFlags_[id] = false;
    index_.remove(id);
    freeSlots_.push_back(id);
}

void PhysicsWorld::markMoved(std::uint32_t id) {
    if (movedFlags_[id]) return;
    movedFlags_[id] = true;
    moved_.push_back(id);
}

void PhysicsWorld::applyMoves() {
    for (const std::uint32_t id : moved_) {
        if (!movedFlags_[id] || !colliders_[id]) continue;
        movedFlags_[id] = false;
        index_.update(id, colliders_[id]->worldBox());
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
    hit.collider = colliders_[found->id];
    hit.point = found->point;
    hit.normal = found->normal;
    hit.distance = found->distance;
    return true;
}

} // namespace engine
