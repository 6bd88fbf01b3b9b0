#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/FrameHook.h"
#include "engine/physics/BoxIndex.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class BoxCollider;

/// The engine service that holds every enabled collider on an active object in a spatial
/// index. Colliders join and leave it themselves (BoxCollider's onEnable / onDisable).
/// Colliders whose transform moved are queued by the transform's change notification and
/// brought up to date by the next ray cast, so static tiles cost nothing per query.
/// A background load readies its scene's colliders before the scene wakes (stage): they wait
/// in an index of their own, never hit, and the first ray after the scene woke takes that index
/// as it is, so waking a big board indexes nothing. Main thread only; get it with
/// Engine::current().service<PhysicsWorld>().
class PhysicsWorld : public FrameHook {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Nearest collider hit by the ray (see Physics::raycast). False, and `hit` cleared, on a
    /// miss or a degenerate ray.
    bool raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit);

    /// Colliders currently in the world.
    std::size_t colliderCount() const;
    /// Colliders waiting to be re-indexed at the next query.
    std::size_t pendingMoves() const { return moved_.size(); }
    /// Brings moved colliders up to date and runs a pending index rebuild now (a loading
    /// step can call it so the first ray of a big board stays cheap).
    void sync();
    BoxIndex::Stats stats() const { return index_.stats(); }
    /// The old scene's colliders are about to leave: the index drops its grid, so that they
    /// go without touching its cells, and is rebuilt from what stays at the next ray.
    void onSceneClearing() override {
        index_.dropGrid();
        index_.clearLattice();
    }
    /// The lattice the colliders being made sit on (a board's tiles), told by their maker: the
    /// index lays its grid on it instead of guessing it. It goes to the index that the colliders
    /// of the scene being built join (a loading scene's, or the live one), and is forgotten
    /// when the scene that set it is cleared.
    void setLattice(const BoxLattice& lattice);

private:
    friend class BoxCollider;
    enum Stage : std::uint8_t { kLive, kStaged, kStagedJoined };
    std::uint32_t add(BoxCollider& collider);
    /// A collider of a scene not woken yet: it waits, unseen, until it joins (onEnable at the
    /// wake) or is dropped (still not joined once the scene woke).
    std::uint32_t stage(BoxCollider& collider);
    /// A staged collider woke; false when the id is not staged.
    bool joinStaged(std::uint32_t id);
    void remove(std::uint32_t id);
    void markMoved(std::uint32_t id);
    void applyMoves();
    /// Once the staging scene woke: its joined colliders go live, the others are dropped.
    void commitStaged();
    std::uint32_t allocId(BoxCollider& collider);

    /// The collider of each id (null when free), and whether it waits in moved_.
    std::vector<BoxCollider*> colliders_;
    std::vector<bool> movedFlags_;
    std::vector<Stage> stages_;
    std::vector<std::uint32_t> stagedIds_;
    std::uint64_t stagedBeforeWake_ = 0;
    bool stagedBuildQueued_ = false;
    BoxIndex staged_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<std::uint32_t> moved_;
    BoxIndex index_;
};

} // namespace engine
