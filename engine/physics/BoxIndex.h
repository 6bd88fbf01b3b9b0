#pragma once
#include <array>
#include <chrono>
#include <cstddef>
#include <map>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/BoxLattice.h"
#include "engine/physics/OrientedBox.h"

namespace engine {

/// The nearest box a ray met.
struct BoxHit {
    std::uint32_t id = 0;
    /// World distance from the ray origin; 0 when the origin is inside the box.
    float distance = 0.0f;
    glm::vec3 point{0.0f};
    /// Outward face normal; minus the ray direction when the origin is inside the box.
    glm::vec3 normal{0.0f};
};

/// Spatial index of world-space boxes for ray casts.
///
/// A uniform grid lists each box in every cell its bounds touch. Cells are as large as the
/// median box; along an axis where the boxes sit on a regular lattice with gaps (the tiles of
/// a board), a cell is one lattice step with its walls in the gaps, so each tile is listed
/// once. The lattice is the one its owner gave (setLattice) when the boxes fit it, else the
/// one guessed from a sample of the boxes. The cell count is capped at about twice the box count. A ray walks the cells it
/// crosses from its entry into the grid (3-D DDA, Amanatides-Woo) and stops at the first cell
/// whose far side lies beyond the nearest hit so far: its cost depends on the cells it
/// crosses, not on how many boxes there are. Boxes that span very many cells are kept aside
/// and tested on every ray.
///
/// Changes are incremental. A box that leaves the grid's bounds, strong growth or heavy churn
/// schedules a full rebuild, run by the next ray cast or build(); bounds then grow with slack,
/// so a drifting box rebuilds rarely. Rays that start inside (or on) a box hit it at distance
/// 0. Equal distances go to the smaller id. Main thread only.
class BoxIndex {
public:
    using Id = std::uint32_t;

    /// Counters for tests and benchmarks.
    struct Stats {
        std::size_t boxes = 0;
        std::size_t cells = 0;
        glm::ivec3 dims{0};
        glm::vec3 cellSize{0.0f};
        /// Cell entries (a box touching four cells counts four times).
        std::size_t entries = 0;
        /// Boxes tested on every ray because they span too many cells.
        std::size_t oversize = 0;
        std::size_t rebuilds = 0;
    };

    /// Adds a box, or replaces the box already stored under this id. An invalid box
    /// (see OrientedBox::valid) is kept but never hit.
    void insert(Id id, const OrientedBox& box);
    /// Replaces the box stored under id; false (and nothing stored) when the id is unknown.
    bool update(Id id, const OrientedBox& box);
    /// Forgets a box; false when the id is unknown.
    bool remove(Id id);
    bool contains(Id id) const { return findSlot(id) != kNoSlot; }
    std::size_t size() const { return count_; }
    void clear();

    /// Nearest box hit by the ray from origin along direction (any length; distances are world
    /// units) no farther than maxDistance (may be infinite). No hit for a zero or non-finite
    /// direction, a non-finite origin, or a negative or NaN maxDistance. Not const only because
    /// it runs a pending rebuild.
    std::optional<BoxHit> raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance);

    /// Runs a pending rebuild now (a loading screen can call it so the first ray stays cheap).
    void build();
    /// Runs a pending rebuild in steps: works until `deadline` (at least a little each call)
    /// and goes on at the next call; true once no rebuild is pending. A change, a ray cast or
    /// build() while one is under way finishes it first.
    bool build(std::chrono::steady_clock::time_point deadline);
    Stats stats() const;
    /// Forgets the grid, keeping every box, and schedules a rebuild: boxes removed before it
    /// runs touch no cells (a scene torn down empties a board's index at the cost of its slots).
    void dropGrid();
    /// The lattice the boxes sit on, used by the next rebuilds along the axes where most boxes
    /// fit it (a rebuild is scheduled when the index holds boxes); the other axes are guessed.
    void setLattice(const BoxLattice& lattice);
    /// Back to guessing the lattice from the boxes at the next rebuild.
    void clearLattice();
    const std::optional<BoxLattice>& lattice() const { return lattice_; }

private:
    enum class Where : std::uint8_t { Free, Invalid, Pending, Grid, Oversize };

    /// A box as the ray test reads it; cells list the slots of theirs.
    struct Entry {
        glm::vec3 center;
        Id id;
        /// Its extents and turn in forms_ (kNoForm for an invalid box).
        std::uint32_t form;
    };
    /// Extents and turn, shared by the unrotated boxes of one size (a board's tiles have one);
    /// a rotated box has one of its own.
    struct Form {
        /// Half extents along the world axes for unrotated boxes, else along the box's own.
        glm::vec3 half;
        /// Index into rotated_, or kAligned for boxes whose faces follow the world axes.
        std::uint32_t rotation;
        std::uint32_t users;
    };
    /// Where a box is kept. Its bounds and cells are worked out from its entry when needed
    /// (the grid changes only in a rebuild), so a board's box costs no more than its entry.
    struct Slot {
        Where where = Where::Free;
        bool valid = false;
        std::uint32_t oversizeIndex = 0;
    };
    struct Best {
        float t;
        const Entry* entry;
        int axis;
        glm::vec3 localDir;
    };
    struct RayState;
    static constexpr std::uint32_t kAligned = 0xffffffffu;
    static constexpr std::uint32_t kNoSlot = 0xffffffffu;
    static constexpr std::uint32_t kNoForm = 0xffffffffu;
    /// A cell is one word: empty, the slot of its one box, or (with kListBit) the place in
    /// pool_ of its list: count, room, then the slots. A board's cells hold one tile each.
    static constexpr std::uint32_t kEmptyCell = 0xffffffffu;
    static constexpr std::uint32_t kListBit = 0x80000000u;
    /// Boxes touching more cells than this are tested on every ray instead of being listed.
    static constexpr std::uint64_t kOversizeCells = 512;
    /// Bounds are widened by this fraction of a cell when listing, so that a box ending exactly
    /// on a cell wall is listed on both sides and the walk's early stop stays exact.
    static constexpr float kListingPad = 1e-3f;
    static std::uint64_t cellProduct(const glm::ivec3& d) {
        return static_cast<std::uint64_t>(d.x) * static_cast<std::uint64_t>(d.y) * static_cast<std::uint64_t>(d.z);
    }

    const Form& form(const Entry& e) const { return forms_[e.form]; }
    std::uint32_t alignedForm(const glm::vec3& half);
    std::uint32_t newForm(const glm::vec3& half, std::uint32_t rotation);
    void releaseForm(std::uint32_t form);

    std::uint32_t findSlot(Id id) const;
    void bindSlot(Id id, std::uint32_t slot);
    void unbindSlot(Id id);

    std::uint32_t allocSlot();
    void store(std::uint32_t slot, Id id, const OrientedBox& box);
    void place(std::uint32_t slot);
    /// Lists the box with those tested on every ray (it spans too many cells).
    void keepOversize(std::uint32_t slot);
    /// The cells the box goes in (lo..hi), marking it as in the grid; false when it spans too
    /// many and is kept with the oversize boxes instead.
    bool gridCells(std::uint32_t slot, glm::ivec3& lo, glm::ivec3& hi);
    /// Empties the grid's cells, lists and oversize boxes (the boxes' slots stay).
    void clearGrid();
    void unplace(std::uint32_t slot);
    /// As unplace, for a box listed in the cells lo..hi (its entry may have changed since).
    void unplace(std::uint32_t slot, const glm::ivec3& lo, const glm::ivec3& hi);
    /// The box's bounds along the world axes (zero for an invalid box).
    void bounds(std::uint32_t slot, glm::vec3& lo, glm::vec3& hi) const;
    float boundLow(std::uint32_t slot, int axis) const;
    float boundHigh(std::uint32_t slot, int axis) const;
    void addToCell(std::uint32_t cell, std::uint32_t slot);
    void removeFromCell(std::uint32_t cell, std::uint32_t slot);
    void cellRange(std::uint32_t slot, glm::ivec3& lo, glm::ivec3& hi) const;
    bool insideGrid(std::uint32_t slot) const;
    /// A rebuild under way: its step, where in the step's loop, and what the steps before found.
    struct BuildJob {
        int phase = 0;
        std::size_t cursor = 0;
        bool grow = false;
        std::vector<std::uint32_t> live;
        std::vector<float> scratch;
        std::vector<std::uint32_t> counts;
        glm::vec3 lo{0.0f};
        glm::vec3 hi{0.0f};
        glm::vec3 cell{1.0f};
        glm::vec3 offset{0.0f};
        glm::bvec3 lattice{false};
        glm::bvec3 abutting{false};
    };
    void scheduleRebuild(bool grow);
    /// Runs the whole pending rebuild (the rest of one under way).
    void rebuild();
    void finishBuild();
    /// The grid's cells from the boxes' bounds and cell sizes the job found.
    void layOut(BuildJob& j);
    /// Whether the boxes sit on a regular lattice along the axis; its step and the place of one
    /// cell wall: in a gap between boxes, or where neighbours touch (`abutting`).
    bool findLattice(const std::vector<std::uint32_t>& live, int axis, std::vector<float>& scratch, float& pitch,
                     float& wall, bool& abutting) const;
    /// Whether nine boxes in ten fit between two walls of the lattice along the axis.
    bool fitsLattice(const std::vector<std::uint32_t>& live, int axis, float pitch, float wall, bool abutting) const;
    /// Tests the boxes listed in one cell, and along abutting axes those of its neighbours too.
    template <int Moving>
    void testCell(const glm::ivec3& cell, const RayState& ray, Best& best) const;
    std::uint32_t cellIndex(int x, int y, int z) const {
        return static_cast<std::uint32_t>(x + dims_.x * (y + dims_.y * z));
    }
    /// Calls `fn` with the index of every cell from lo to hi (inclusive).
    template <class Fn>
    void forCells(const glm::ivec3& lo, const glm::ivec3& hi, Fn&& fn) const {
        for (int z = lo.z; z <= hi.z; ++z)
            for (int y = lo.y; y <= hi.y; ++y)
                for (int x = lo.x; x <= hi.x; ++x) fn(cellIndex(x, y, z));
    }

    void offer(const Entry& e, float t, int axis, const glm::vec3& localDir, Best& best) const;
    void testRotated(const Entry& e, const RayState& ray, Best& best) const;
    template <int Moving>
    void testBox(const Entry& e, const RayState& ray, Best& best) const;
    template <int Moving>
    void walk(const RayState& ray, Best& best) const;

    /// Slot by id: an array for the ids up to about twice the box count, a map beyond.
    std::vector<std::uint32_t> denseSlots_;
    std::unordered_map<Id, std::uint32_t> sparseSlots_;
    std::size_t count_ = 0;
    std::vector<Entry> shapes_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<Form> forms_;
    std::vector<std::uint32_t> freeForms_;
    std::map<std::array<std::uint32_t, 3>, std::uint32_t> alignedForms_;
    /// World-to-box rotations of the rotated boxes.
    std::vector<glm::mat3> rotated_;
    std::vector<std::uint32_t> freeRotated_;
    std::vector<std::uint32_t> oversize_;

    glm::vec3 gridMin_{0.0f};
    glm::vec3 gridMax_{0.0f};
    glm::vec3 cellSize_{1.0f};
    glm::vec3 invCellSize_{1.0f};
    /// Axes along which the grid's walls run where neighbouring boxes touch (a board's tiles,
    /// whose colliders fill their cells). A box is listed there only in the cells its bounds
    /// fill by more than the listing pad, and a ray reads the neighbouring cells as well:
    /// touching boxes then take one cell each instead of the four to nine of padded bounds.
    glm::bvec3 abutting_{false};
    glm::ivec3 dims_{0};
    std::vector<std::uint32_t> cells_;
    std::vector<std::uint32_t> pool_;
    std::size_t poolWaste_ = 0;
    std::size_t entries_ = 0;
    std::size_t builtCount_ = 0;
    std::size_t rebuilds_ = 0;
    bool rebuildPending_ = false;
    BuildJob job_;
    bool growBounds_ = false;
    std::optional<BoxLattice> lattice_;
};

} // namespace engine
