#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"

namespace engine {

std::uint32_t PhysicsWorld::allocId(BoxCollider& collider) {
    std::uint32_t id;
    if (!freeSlots_.empty()) {
        id = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        id = static_cast<std::uint32_t>(colliders_.size());
        colliders_.push_back(nullptr);
        movedFlags_.push_back(false);
        stages_.push_back(kLive);
    }
    colliders_[id] = &collider;
    movedFlags_[id] = false;
    stages_[id] = kLive;
    return id;
}

void PhysicsWorld::setLattice(const BoxLattice& lattice) {
    // A scene not woken yet stages its colliders (see stage); a live one adds them.
    Engine* engine = Engine::tryCurrent();
    const bool loading = engine && !engine->creationScene().awake();
    (loading ? staged_ : index_).setLattice(lattice);
}

std::uint32_t PhysicsWorld::add(BoxCollider& collider) {
    const std::uint32_t id = allocId(collider);
    index_.insert(id, collider.worldBox());
    return id;
}

std::uint32_t PhysicsWorld::stage(BoxCollider& collider) {
    Engine& engine = Engine::current();
    if (stagedIds_.empty()) stagedBeforeWake_ = engine.wakeCount();
    const std::uint32_t id = allocId(collider);
    stages_[id] = kStaged;
    stagedIds_.push_back(id);
    staged_.insert(id, collider.worldBox());
    if (!stagedBuildQueued_) {
        stagedBuildQueued_ = true;
        // The waiting index is laid out while the load still runs, not by the first ray,
        // in slices of the load's frames.
        engine.whenPreparedSteps([this](std::chrono::steady_clock::time_point deadline) {
            if (!staged_.build(deadline)) return false;
            stagedBuildQueued_ = false;
            return true;
        });
    }
    return id;
}

bool PhysicsWorld::joinStaged(std::uint32_t id) {
    if (id >= stages_.size() || !colliders_[id] || stages_[id] != kStaged) return false;
    stages_[id] = kStagedJoined;
    return true;
}

PhysicsWorld::PhysicsWorld() {
    if (Engine* e = Engine::tryCurrent()) e->addHook(this);
}

PhysicsWorld::~PhysicsWorld() {
    if (Engine* e = Engine::tryCurrent()) e->removeHook(this);
}

void PhysicsWorld::commitStaged() {
    if (stagedIds_.empty()) return;
    Engine* engine = Engine::tryCurrent();
    if (engine && engine->wakeCount() == stagedBeforeWake_) return;
    std::vector<std::uint32_t> joined;
    joined.reserve(stagedIds_.size());
    for (const std::uint32_t id : stagedIds_) {
        // Ids removed since (and perhaps reused by a live collider) are no longer staged.
        if (!colliders_[id] || stages_[id] == kLive) continue;
        if (stages_[id] == kStagedJoined) {
            stages_[id] = kLive;
            joined.push_back(id);
            continue;
        }
        // Never woke (its object was hidden or the collider turned off at the wake).
        BoxCollider* c = colliders_[id];
        staged_.remove(id);
        stages_[id] = kLive;
        remove(id);
        c->dropped();
    }
    stagedIds_.clear();
    stagedIds_.shrink_to_fit();
    if (index_.size() == 0) {
        std::swap(index_, staged_);
    } else {
        if (staged_.lattice()) index_.setLattice(*staged_.lattice());
        for (const std::uint32_t id : joined) index_.insert(id, colliders_[id]->worldBox());
    }
    staged_.clear();
}

// Staged colliders that woke are in the world, though the waiting index is taken on later.
std::size_t PhysicsWorld::colliderCount() const {
    std::size_t waiting = 0;
    for (const std::uint32_t id : stagedIds_)
        if (colliders_[id] && stages_[id] == kStagedJoined) ++waiting;
    return index_.size() + waiting;
}

void PhysicsWorld::remove(std::uint32_t id) {
    if (id >= colliders_.size() || !colliders_[id]) return;
    // A queued move of this slot is skipped: its flag is clear (or belongs to the next user).
    colliders_[id] = nullptr;
    movedFlags_[id] = false;
    if (stages_[id] == kLive) index_.remove(id);
    else staged_.remove(id);
    stages_[id] = kLive;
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
        (stages_[id] == kLive ? index_ : staged_).update(id, colliders_[id]->worldBox());
    }
    moved_.clear();
}

void PhysicsWorld::sync() {
    commitStaged();
    applyMoves();
    index_.build();
}

bool PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit) {
    hit = RaycastHit{};
    commitStaged();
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
