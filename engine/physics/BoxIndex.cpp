#include "engine/physics/BoxIndex.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <limits>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>
#include <glm/vector_relational.hpp>

#include "engine/physics/RaySlabs.h"

#if defined(__GNUC__)
#define GM_PHYSICS_INLINE inline __attribute__((always_inline))
#else
#define GM_PHYSICS_INLINE inline
#endif

namespace engine {

namespace {

/// Boxes touching more cells than this are tested on every ray instead of being listed.
constexpr std::uint64_t kOversizeCells = 512;
/// Bounds are widened by this fraction of a cell when listing, so that a box ending exactly
/// on a cell wall is listed on both sides and the walk's early stop stays exact.
constexpr float kListingPad = 1e-3f;
/// Entries of rotation matrices this close to 0 or ±1 count as exact (quarter turns).
constexpr float kAxisEpsilon = 1e-6f;

std::uint64_t cellProduct(const glm::ivec3& d) {
    return static_cast<std::uint64_t>(d.x) * static_cast<std::uint64_t>(d.y) *
           static_cast<std::uint64_t>(d.z);
}

/// When the rotation only permutes and flips axes, the box is an axis-aligned one with
/// permuted half extents; false otherwise.
bool alignedHalfExtents(const glm::mat3& r, const glm::vec3& half, glm::vec3& worldHalf) {
    for (int col = 0; col < 3; ++col) {
        int axis = -1;
        for (int row = 0; row < 3; ++row) {
            const float a = std::abs(r[col][row]);
            if (a > 1.0f - kAxisEpsilon) {
                if (axis >= 0) return false;
                axis = row;
            } else if (a > kAxisEpsilon) {
                return false;
            }
        }
        if (axis < 0) return false;
        worldHalf[axis] = half[col];
    }
    return true;
}

/// Middle value (upper middle for an even count); reorders the values.
float median(std::vector<float>& values) {
    const auto mid = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), mid, values.end());
    return *mid;
}

} // namespace

// ---- ids -------------------------------------------------------------------------------

std::uint32_t BoxIndex::findSlot(Id id) const {
    if (id < denseSlots_.size() && denseSlots_[id] != kNoSlot) return denseSlots_[id];
    if (sparseSlots_.empty()) return kNoSlot;
    const auto it = sparseSlots_.find(id);
    return it == sparseSlots_.end() ? kNoSlot : it->second;
}

void BoxIndex::bindSlot(Id id, std::uint32_t slot) {
    // Ids handed out densely (the physics world reuses freed ones) go in a plain array;
    // stray large ones in a map.
    if (id < denseSlots_.size() || id < 2 * count_ + 1024) {
        if (id >= denseSlots_.size()) denseSlots_.resize(std::max<std::size_t>(id + 1, denseSlots_.size() * 3 / 2), kNoSlot);
        denseSlots_[id] = slot;
    } else {
        sparseSlots_.emplace(id, slot);
    }
    ++count_;
}

void BoxIndex::unbindSlot(Id id) {
    if (id < denseSlots_.size() && denseSlots_[id] != kNoSlot)
        denseSlots_[id] = kNoSlot;
    else
        sparseSlots_.erase(id);
    --count_;
}

// ---- changes ---------------------------------------------------------------------------

void BoxIndex::insert(Id id, const OrientedBox& box) {
    finishBuild();
    if (update(id, box)) return;
    const std::uint32_t slot = allocSlot();
    bindSlot(id, slot);
    store(slot, id, box);
    place(slot);
}

bool BoxIndex::update(Id id, const OrientedBox& box) {
    finishBuild();
    const std::uint32_t slot = findSlot(id);
    if (slot == kNoSlot) return false;
    Slot& s = slots_[slot];
    const Where was = s.where;
    glm::ivec3 oldLo(0);
    glm::ivec3 oldHi(-1);
    if (was == Where::Grid) cellRange(slot, oldLo, oldHi);
    store(slot, id, box);
    if (was == Where::Grid && s.valid && !rebuildPending_ && insideGrid(slot)) {
        glm::ivec3 lo;
        glm::ivec3 hi;
        cellRange(slot, lo, hi);
        // Same cells: they list the slot, whose shape is already the new one.
        if (lo == oldLo && hi == oldHi && cellProduct(hi - lo + 1) <= kOversizeCells) return true;
    }
    unplace(slot, oldLo, oldHi);
    place(slot);
    return true;
}

bool BoxIndex::remove(Id id) {
    finishBuild();
    const std::uint32_t slot = findSlot(id);
    if (slot == kNoSlot) return false;
    unplace(slot);
    unbindSlot(id);
    Entry& e = shapes_[slot];
    if (e.form != kNoForm) releaseForm(e.form);
    e.form = kNoForm;
    slots_[slot] = Slot{};
    freeSlots_.push_back(slot);
    return true;
}

void BoxIndex::clear() {
    const std::size_t rebuilds = rebuilds_;
    *this = BoxIndex();
    rebuilds_ = rebuilds;
}

std::uint32_t BoxIndex::allocSlot() {
    if (!freeSlots_.empty()) {
        const std::uint32_t slot = freeSlots_.back();
        freeSlots_.pop_back();
        return slot;
    }
    const auto slot = static_cast<std::uint32_t>(shapes_.size());
    shapes_.push_back(Entry{glm::vec3(0.0f), 0, kNoForm});
    slots_.emplace_back();
    return slot;
}

void BoxIndex::store(std::uint32_t slot, Id id, const OrientedBox& box) {
    Entry& e = shapes_[slot];
    e.id = id;
    e.center = box.center;
    const std::uint32_t old = e.form;
    slots_[slot].valid = box.valid();
    if (!slots_[slot].valid) {
        e.form = kNoForm;
    } else {
        const glm::mat3 r = glm::mat3_cast(glm::normalize(box.rotation));
        glm::vec3 worldHalf;
        if (alignedHalfExtents(r, box.halfExtents, worldHalf)) {
            e.form = alignedForm(worldHalf);
        } else if (old != kNoForm && forms_[old].rotation != kAligned) {
            // A rotated box keeps its own form.
            forms_[old].half = box.halfExtents;
            rotated_[forms_[old].rotation] = glm::transpose(r);
            return;
        } else {
            std::uint32_t rotation;
            if (!freeRotated_.empty()) {
                rotation = freeRotated_.back();
                freeRotated_.pop_back();
            } else {
                rotation = static_cast<std::uint32_t>(rotated_.size());
                rotated_.emplace_back(1.0f);
            }
            rotated_[rotation] = glm::transpose(r);
            e.form = newForm(box.halfExtents, rotation);
        }
    }
    if (old != kNoForm) releaseForm(old);
}

namespace {
std::array<std::uint32_t, 3> halfKey(const glm::vec3& h) {
    return {std::bit_cast<std::uint32_t>(h.x), std::bit_cast<std::uint32_t>(h.y), std::bit_cast<std::uint32_t>(h.z)};
}
} // namespace

std::uint32_t BoxIndex::alignedForm(const glm::vec3& half) {
    const auto [it, made] = alignedForms_.try_emplace(halfKey(half), 0u);
    if (made) it->second = newForm(half, kAligned);
    else ++forms_[it->second].users;
    return it->second;
}

std::uint32_t BoxIndex::newForm(const glm::vec3& half, std::uint32_t rotation) {
    std::uint32_t f;
    if (!freeForms_.empty()) {
        f = freeForms_.back();
        freeForms_.pop_back();
    } else {
        f = static_cast<std::uint32_t>(forms_.size());
        forms_.emplace_back();
    }
    forms_[f] = Form{half, rotation, 1};
    return f;
}

void BoxIndex::releaseForm(std::uint32_t f) {
    Form& form = forms_[f];
    if (--form.users > 0) return;
    if (form.rotation != kAligned) freeRotated_.push_back(form.rotation);
    else alignedForms_.erase(halfKey(form.half));
    freeForms_.push_back(f);
}

void BoxIndex::bounds(std::uint32_t slot, glm::vec3& lo, glm::vec3& hi) const {
    if (!slots_[slot].valid) {
        lo = hi = glm::vec3(0.0f);
        return;
    }
    const Entry& e = shapes_[slot];
    const Form& f = form(e);
    glm::vec3 worldHalf = f.half;
    if (f.rotation != kAligned) {
        // The transpose of the stored world-to-box rotation is exactly the one store() had.
        const glm::mat3 r = glm::transpose(rotated_[f.rotation]);
        const glm::mat3 a{glm::abs(r[0]), glm::abs(r[1]), glm::abs(r[2])};
        worldHalf = a * f.half;
    }
    lo = e.center - worldHalf;
    hi = e.center + worldHalf;
}

float BoxIndex::boundLow(std::uint32_t slot, int axis) const {
    glm::vec3 lo;
    glm::vec3 hi;
    bounds(slot, lo, hi);
    return lo[axis];
}

float BoxIndex::boundHigh(std::uint32_t slot, int axis) const {
    glm::vec3 lo;
    glm::vec3 hi;
    bounds(slot, lo, hi);
    return hi[axis];
}

void BoxIndex::place(std::uint32_t slot) {
    Slot& s = slots_[slot];
    if (!s.valid) {
        s.where = Where::Invalid;
        return;
    }
    if (count_ > 2 * builtCount_ + 64) scheduleRebuild(false);
    if (!rebuildPending_ && !insideGrid(slot)) scheduleRebuild(dims_.x > 0);
    if (rebuildPending_) {
        s.where = Where::Pending;
        return;
    }
    glm::ivec3 lo;
    glm::ivec3 hi;
    cellRange(slot, lo, hi);
    if (cellProduct(hi - lo + 1) > kOversizeCells) {
        keepOversize(slot);
        return;
    }
    s.where = Where::Grid;
    for (int z = lo.z; z <= hi.z; ++z)
        for (int y = lo.y; y <= hi.y; ++y)
            for (int x = lo.x; x <= hi.x; ++x) addToCell(cellIndex(x, y, z), slot);
    if (poolWaste_ > 4096 && poolWaste_ > pool_.size() / 2) scheduleRebuild(false);
}

void BoxIndex::keepOversize(std::uint32_t slot) {
    Slot& s = slots_[slot];
    s.where = Where::Oversize;
    s.oversizeIndex = static_cast<std::uint32_t>(oversize_.size());
    oversize_.push_back(slot);
}

void BoxIndex::unplace(std::uint32_t slot) {
    glm::ivec3 lo(0);
    glm::ivec3 hi(-1);
    if (slots_[slot].where == Where::Grid) cellRange(slot, lo, hi);
    unplace(slot, lo, hi);
}

void BoxIndex::unplace(std::uint32_t slot, const glm::ivec3& lo, const glm::ivec3& hi) {
    Slot& s = slots_[slot];
    if (s.where == Where::Grid) {
        for (int z = lo.z; z <= hi.z; ++z)
            for (int y = lo.y; y <= hi.y; ++y)
                for (int x = lo.x; x <= hi.x; ++x) removeFromCell(cellIndex(x, y, z), slot);
    } else if (s.where == Where::Oversize) {
        const std::uint32_t last = oversize_.back();
        oversize_[s.oversizeIndex] = last;
        slots_[last].oversizeIndex = s.oversizeIndex;
        oversize_.pop_back();
    }
    s.where = Where::Free;
}

void BoxIndex::addToCell(std::uint32_t cellId, std::uint32_t slot) {
    std::uint32_t& word = cells_[cellId];
    ++entries_;
    if (word == kEmptyCell) {
        word = slot;
        return;
    }
    if (!(word & kListBit)) {
        // A second box: the cell gets a list with room for four.
        const auto at = static_cast<std::uint32_t>(pool_.size());
        pool_.insert(pool_.end(), {2u, 4u, word, slot, 0u, 0u});
        word = at | kListBit;
        return;
    }
    std::uint32_t at = word & ~kListBit;
    const std::uint32_t count = pool_[at];
    const std::uint32_t room = pool_[at + 1];
    if (count == room) {
        // Move the list to the end of the pool with twice the room; a rebuild compacts.
        const auto moved = static_cast<std::uint32_t>(pool_.size());
        pool_.resize(pool_.size() + 2 + room * 2);
        std::copy_n(pool_.begin() + at, 2 + count, pool_.begin() + moved);
        poolWaste_ += 2 + room;
        at = moved;
        pool_[at + 1] = room * 2;
        word = at | kListBit;
    }
    pool_[at + 2 + count] = slot;
    pool_[at] = count + 1;
}

void BoxIndex::removeFromCell(std::uint32_t cellId, std::uint32_t slot) {
    std::uint32_t& word = cells_[cellId];
    if (word == kEmptyCell) return;
    if (!(word & kListBit)) {
        if (word == slot) {
            word = kEmptyCell;
            --entries_;
        }
        return;
    }
    const std::uint32_t at = word & ~kListBit;
    std::uint32_t* items = pool_.data() + at + 2;
    std::uint32_t& count = pool_[at];
    for (std::uint32_t i = 0; i < count; ++i) {
        if (items[i] == slot) {
            items[i] = items[--count];
            --entries_;
            return;
        }
    }
}

void BoxIndex::cellRange(std::uint32_t slot, glm::ivec3& lo, glm::ivec3& hi) const {
    // Padded outwards, so that rounding never leaves a box out of a cell it reaches; along an
    // abutting axis inwards instead (the ray reads the neighbouring cells there).
    glm::vec3 pad = cellSize_ * kListingPad;
    for (int k = 0; k < 3; ++k)
        if (abutting_[k]) pad[k] = -pad[k];
    glm::vec3 boxLo;
    glm::vec3 boxHi;
    bounds(slot, boxLo, boxHi);
    glm::vec3 a = glm::floor((boxLo - gridMin_ - pad) * invCellSize_);
    glm::vec3 b = glm::floor((boxHi - gridMin_ + pad) * invCellSize_);
    for (int k = 0; k < 3; ++k)
        if (a[k] > b[k]) a[k] = b[k] = std::floor(((boxLo[k] + boxHi[k]) * 0.5f - gridMin_[k]) * invCellSize_[k]);
    const glm::ivec3 top = dims_ - 1;
    lo = glm::clamp(glm::ivec3(glm::max(a, glm::vec3(-1.0f))), glm::ivec3(0), top);
    hi = glm::clamp(glm::ivec3(glm::min(b, glm::vec3(dims_))), glm::ivec3(0), top);
}

bool BoxIndex::insideGrid(std::uint32_t slot) const {
    if (dims_.x <= 0) return false;
    glm::vec3 lo;
    glm::vec3 hi;
    bounds(slot, lo, hi);
    return glm::all(glm::greaterThanEqual(lo, gridMin_)) && glm::all(glm::lessThanEqual(hi, gridMax_));
}

void BoxIndex::dropGrid() {
    finishBuild();
    if (rebuildPending_ && cells_.empty() && oversize_.empty()) return;
    for (Slot& s : slots_)
        if (s.where == Where::Grid || s.where == Where::Oversize) s.where = Where::Pending;
    clearGrid();
    cells_.shrink_to_fit();
    pool_.shrink_to_fit();
    scheduleRebuild(false);
}

void BoxIndex::clearGrid() {
    cells_.clear();
    pool_.clear();
    oversize_.clear();
    poolWaste_ = 0;
    entries_ = 0;
    dims_ = glm::ivec3(0);
    abutting_ = glm::bvec3(false);
}

void BoxIndex::scheduleRebuild(bool grow) {
    rebuildPending_ = true;
    growBounds_ = growBounds_ || grow;
}

// ---- building --------------------------------------------------------------------------

void BoxIndex::build() {
    if (rebuildPending_) rebuild();
}

bool BoxIndex::findLattice(const std::vector<std::uint32_t>& live, int axis, std::vector<float>& scratch,
                           float& pitch, float& wall, bool& abutting) const {
    if (live.size() < 4) return false;
    for (std::size_t i = 0; i < live.size(); ++i)
        scratch[i] = boundHigh(live[i], axis) - boundLow(live[i], axis);
    const float extent = median(scratch);
    if (!(extent > 0.0f)) return false;
    // The lattice step: the typical distance between neighbouring distinct box positions,
    // taken from a scattered sample (a strided one could fall in step with a board's rows).
    constexpr std::size_t kSample = 8192;
    std::vector<float> sample;
    if (live.size() <= kSample) {
        for (const std::uint32_t s : live) sample.push_back(boundLow(s, axis));
    } else {
        std::uint64_t state = 0x9e3779b97f4a7c15ull;
        for (std::size_t i = 0; i < kSample; ++i) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            sample.push_back(boundLow(live[(state >> 33) % live.size()], axis));
        }
    }
    std::sort(sample.begin(), sample.end());
    std::vector<float> steps;
    for (std::size_t i = 1; i < sample.size(); ++i) {
        const float d = sample[i] - sample[i - 1];
        if (d > extent * 0.5f) steps.push_back(d);
    }
    if (steps.empty()) return false;
    pitch = median(steps);
    if (!std::isfinite(pitch)) return false;
    // One step is known to a rounding of the positions; over hundreds of rows that adds up to
    // more than the listing pad. Two boxes far apart on the lattice (both in step with the
    // median one, not strays) give it to a rounding of their distance.
    const float low = sample[sample.size() / 20];
    const float high = sample[sample.size() * 19 / 20];
    const float middle = sample[sample.size() / 2];
    const auto inStep = [&](float v) {
        const float rows = (v - middle) / pitch;
        return std::fabs(rows - std::round(rows)) < 0.05f;
    };
    if (high - low > pitch && inStep(low) && inStep(high)) pitch = (high - low) / std::round((high - low) / pitch);
    const float gap = pitch - extent;
    const float tight = pitch * 8.0f * kListingPad;
    float pad = pitch * kListingPad;
    if (gap > tight) {
        // Walls in the middle of the gaps, lined up on the median box (a stray box at the
        // edge of the board must not shift them).
        abutting = false;
        wall = sample[sample.size() / 2] - gap * 0.5f;
    } else if (gap >= -tight) {
        // Neighbours touch: walls where they meet, boxes listed by their bounds shrunk.
        abutting = true;
        wall = sample[sample.size() / 2];
        pad = -pad;
    } else {
        return false;
    }
    // Most boxes must fit between two walls.
    std::size_t fitting = 0;
    for (const std::uint32_t s : live) {
        const float first = std::floor((boundLow(s, axis) - wall - pad) / pitch);
        const float last = std::floor((boundHigh(s, axis) - wall + pad) / pitch);
        fitting += first == last;
    }
    return fitting * 10 >= live.size() * 9;
}

void BoxIndex::rebuild() { build(std::chrono::steady_clock::time_point::max()); }

// A rebuild runs in steps: each loop over the boxes stops between items once the deadline has
// passed and goes on from there at the next call. Changes to the index finish a rebuild that
// has begun (see finishBuild), so the boxes a step lists do not change under it.
bool BoxIndex::build(std::chrono::steady_clock::time_point deadline) {
    if (!rebuildPending_) return true;
    BuildJob& j = job_;
    std::size_t sinceClock = 0;
    const auto late = [&] {
        if (++sinceClock < 2048) return false;
        sinceClock = 0;
        return std::chrono::steady_clock::now() >= deadline;
    };
    const auto finish = [&] {
        rebuildPending_ = false;
        j = BuildJob{};
        return true;
    };
    switch (j.phase) {
    case 0:
        ++rebuilds_;
        j.grow = growBounds_;
        growBounds_ = false;
        clearGrid();
        j.live.reserve(count_);
        j.lo = glm::vec3(std::numeric_limits<float>::max());
        j.hi = glm::vec3(-std::numeric_limits<float>::max());
        j.phase = 1;
        [[fallthrough]];
    case 1:
        for (; j.cursor < slots_.size(); ++j.cursor) {
            if (late()) return false;
            const Where w = slots_[j.cursor].where;
            if (w == Where::Pending || w == Where::Grid || w == Where::Oversize) {
                const auto slot = static_cast<std::uint32_t>(j.cursor);
                j.live.push_back(slot);
                glm::vec3 boxLo;
                glm::vec3 boxHi;
                bounds(slot, boxLo, boxHi);
                j.lo = glm::min(j.lo, boxLo);
                j.hi = glm::max(j.hi, boxHi);
            }
        }
        builtCount_ = count_;
        if (j.live.empty()) return finish();
        j.scratch.resize(j.live.size());
        j.cursor = 0;
        j.phase = 2;
        [[fallthrough]];
    case 2:
        for (; j.cursor < j.live.size(); ++j.cursor) {
            if (late()) return false;
            glm::vec3 boxLo;
            glm::vec3 boxHi;
            bounds(j.live[j.cursor], boxLo, boxHi);
            const glm::vec3 e = boxHi - boxLo;
            j.scratch[j.cursor] = std::max({e.x, e.y, e.z});
        }
        {
            const glm::vec3 span = j.hi - j.lo;
            float base = median(j.scratch);
            if (!(base > 0.0f)) base = std::max({span.x, span.y, span.z}) / std::cbrt(float(j.live.size()));
            if (!(base > 0.0f) || !std::isfinite(base)) base = 1.0f;
            j.cell = glm::vec3(base);
        }
        j.cursor = 0;
        j.phase = 3;
        [[fallthrough]];
    case 3:
        // One axis a step: the search for a lattice reads every box a few times.
        while (j.cursor < 3) {
            const int a = static_cast<int>(j.cursor++);
            float pitch = 0.0f;
            float wall = 0.0f;
            bool abutting = false;
            if (findLattice(j.live, a, j.scratch, pitch, wall, abutting)) {
                j.lattice[a] = true;
                j.abutting[a] = abutting;
                j.cell[a] = pitch;
                // The grid starts at the last wall at or below the lowest box.
                const float above = wall - j.lo[a];
                j.offset[a] = std::ceil(above / pitch) * pitch - above;
            }
            if (std::chrono::steady_clock::now() >= deadline) return false;
        }
        j.scratch = {};
        layOut(j);
        j.cursor = 0;
        j.phase = 4;
        [[fallthrough]];
    case 4:
        // Count the boxes of every cell.
        for (; j.cursor < j.live.size(); ++j.cursor) {
            if (late()) return false;
            const std::uint32_t slot = j.live[j.cursor];
            Slot& s = slots_[slot];
            glm::ivec3 cl;
            glm::ivec3 ch;
            cellRange(slot, cl, ch);
            if (cellProduct(ch - cl + 1) > kOversizeCells) {
                keepOversize(slot);
                continue;
            }
            s.where = Where::Grid;
            for (int z = cl.z; z <= ch.z; ++z)
                for (int y = cl.y; y <= ch.y; ++y)
                    for (int x = cl.x; x <= ch.x; ++x) ++j.counts[cellIndex(x, y, z)];
        }
        {
            // The cells of more than one box get their lists in one pool.
            cells_.assign(j.counts.size(), kEmptyCell);
            std::size_t pooled = 0;
            for (const std::uint32_t n : j.counts)
                if (n > 1) pooled += 2 + n;
            pool_.reserve(pooled);
            for (std::size_t i = 0; i < j.counts.size(); ++i) {
                if (j.counts[i] < 2) continue;
                cells_[i] = static_cast<std::uint32_t>(pool_.size()) | kListBit;
                pool_.push_back(0);
                pool_.push_back(j.counts[i]);
                pool_.resize(pool_.size() + j.counts[i]);
            }
            j.counts = {};
        }
        j.cursor = 0;
        j.phase = 5;
        [[fallthrough]];
    case 5:
        for (; j.cursor < j.live.size(); ++j.cursor) {
            if (late()) return false;
            const std::uint32_t slot = j.live[j.cursor];
            if (slots_[slot].where != Where::Grid) continue;
            glm::ivec3 cl;
            glm::ivec3 ch;
            cellRange(slot, cl, ch);
            for (int z = cl.z; z <= ch.z; ++z)
                for (int y = cl.y; y <= ch.y; ++y)
                    for (int x = cl.x; x <= ch.x; ++x) addToCell(cellIndex(x, y, z), slot);
        }
        return finish();
    default:
        return finish();
    }
}

void BoxIndex::layOut(BuildJob& j) {
    // Tight bounds keep a flat board one cell thick. After a box left the bounds, grow them
    // with slack so that a drifting box does not rebuild every frame; whole steps keep
    // lattice walls in the gaps.
    const glm::vec3 span = j.hi - j.lo;
    const glm::vec3 step = j.cell;
    glm::vec3 cell = j.cell;
    glm::vec3 margin(0.0f);
    if (j.grow) margin = glm::ceil(glm::max(span * 0.25f, step * 4.0f) / step) * step;
    const glm::vec3 size = span + j.offset + 2.0f * margin;

    // Cap the cell count near twice the box count; lattice cells grow by whole steps.
    const std::uint64_t cap = std::max<std::uint64_t>(64, 2 * j.live.size());
    auto layout = [&]() {
        const glm::vec3 n = glm::ceil(size / cell);
        return glm::ivec3(glm::clamp(n, glm::vec3(1.0f), glm::vec3(float(cap))));
    };
    glm::ivec3 dims = layout();
    while (cellProduct(dims) > cap) {
        const float f = std::max(1.1f, std::cbrt(float(cellProduct(dims)) / float(cap)));
        for (int a = 0; a < 3; ++a) {
            if (dims[a] == 1) continue;
            cell[a] = j.lattice[a] ? step[a] * std::ceil(cell[a] * f / step[a]) : cell[a] * f;
        }
        dims = layout();
    }
    dims_ = dims;
    cellSize_ = cell;
    // Touching boxes keep their walls only while the cells are the lattice's own.
    for (int a = 0; a < 3; ++a) abutting_[a] = j.abutting[a] && cell[a] == step[a];
    invCellSize_ = 1.0f / cell;
    gridMin_ = j.lo - j.offset - margin;
    gridMax_ = gridMin_ + glm::vec3(dims) * cell;
    j.counts.assign(cellProduct(dims), 0);
}

void BoxIndex::finishBuild() {
    if (job_.phase > 0) rebuild();
}

// ---- ray casts -------------------------------------------------------------------------

/// A ray with what every box test needs worked out once.
struct BoxIndex::RayState {
    glm::vec3 origin;
    glm::vec3 dir;
    /// 1 / dir on the axes the ray moves along, 0 elsewhere.
    glm::vec3 inv{0.0f};
    /// +1 or -1 by the sign of dir.
    glm::vec3 sign{1.0f};
    /// Bit a is set when the ray moves along axis a.
    int moving = 0;

    RayState(glm::vec3 o, glm::vec3 d) : origin(o), dir(d) {
        for (int a = 0; a < 3; ++a) {
            if (d[a] == 0.0f) continue;
            moving |= 1 << a;
            inv[a] = 1.0f / d[a];
            sign[a] = d[a] < 0.0f ? -1.0f : 1.0f;
        }
    }
};

GM_PHYSICS_INLINE void BoxIndex::offer(const Entry& e, float t, int axis,
                                       const glm::vec3& localDir, Best& best) const {
    if (!best.entry || t < best.t || (t == best.t && e.id < best.entry->id)) {
        best.t = t;
        best.entry = &e;
        best.axis = axis;
        best.localDir = localDir;
    }
}

void BoxIndex::testRotated(const Entry& e, const RayState& ray, Best& best) const {
    const Form& f = form(e);
    const glm::mat3& toLocal = rotated_[f.rotation];
    const glm::vec3 d = toLocal * ray.dir;
    float t = 0.0f;
    int axis = -1;
    if (raySlabs(toLocal * (ray.origin - e.center), d, f.half, best.t, t, axis))
        offer(e, t, axis, d, best);
}

// The box test and the walk are compiled once per set of axes the ray moves along: the
// game's ray is straight down, where two of the three slabs reduce to a range check. The
// unrotated test has no branch before its verdict (on a board, neighbouring tiles fail it in
// random order, which a branch would mispredict); on the axes the ray moves along it computes
// exactly what raySlabs does.
template <int Moving>
GM_PHYSICS_INLINE void BoxIndex::testBox(const Entry& e, const RayState& ray, Best& best) const {
    const Form& f = form(e);
    if (f.rotation != kAligned) {
        testRotated(e, ray, best);
        return;
    }
    const glm::vec3 rel = e.center - ray.origin;
    float tNear = -1.0f;
    float tFar = best.t;
    float t0[3] = {-1.0f, -1.0f, -1.0f};
    bool inSlabs = true;
    auto slab = [&](int a) {
        if ((Moving >> a) & 1) {
            const float sh = ray.sign[a] * f.half[a];
            t0[a] = (rel[a] - sh) * ray.inv[a];
            tNear = std::max(tNear, t0[a]);
            tFar = std::min(tFar, (rel[a] + sh) * ray.inv[a]);
        } else {
            inSlabs = inSlabs & (std::abs(rel[a]) <= f.half[a]);
        }
    };
    slab(0);
    slab(1);
    slab(2);
    if (!(inSlabs & (tNear <= tFar) & (tFar >= 0.0f))) return;
    if (tNear < 0.0f)
        offer(e, 0.0f, -1, ray.dir, best);
    else
        offer(e, tNear, t0[0] == tNear ? 0 : (t0[1] == tNear ? 1 : 2), ray.dir, best);
}

template <int Moving>
void BoxIndex::testCell(const glm::ivec3& cell, const RayState& ray, Best& best) const {
    // A box reaches at most a rounding's width past the cells it is listed in, so the cells
    // next to this one along the abutting axes hold every box that can be hit inside it.
    const glm::ivec3 reach(abutting_.x ? 1 : 0, abutting_.y ? 1 : 0, abutting_.z ? 1 : 0);
    const glm::ivec3 lo = glm::max(cell - reach, glm::ivec3(0));
    const glm::ivec3 hi = glm::min(cell + reach, dims_ - 1);
    for (int z = lo.z; z <= hi.z; ++z)
        for (int y = lo.y; y <= hi.y; ++y)
            for (int x = lo.x; x <= hi.x; ++x) {
                const std::uint32_t word = cells_[cellIndex(x, y, z)];
                if (word == kEmptyCell) continue;
                if (!(word & kListBit)) {
                    testBox<Moving>(shapes_[word], ray, best);
                    continue;
                }
                const std::uint32_t* list = pool_.data() + (word & ~kListBit);
                for (std::uint32_t i = 0; i < list[0]; ++i) testBox<Moving>(shapes_[list[2 + i]], ray, best);
            }
}

template <int Moving>
void BoxIndex::walk(const RayState& ray, Best& best) const {
    for (const std::uint32_t s : oversize_) testBox<Moving>(shapes_[s], ray, best);
    if (dims_.x == 0) return;

    // Clip the ray to the grid.
    float tEnter = 0.0f;
    float tExit = best.t;
    for (int a = 0; a < 3; ++a) {
        if (!((Moving >> a) & 1)) {
            if (ray.origin[a] < gridMin_[a] || ray.origin[a] > gridMax_[a]) return;
            continue;
        }
        const float near = ray.dir[a] > 0.0f ? gridMin_[a] : gridMax_[a];
        const float far = ray.dir[a] > 0.0f ? gridMax_[a] : gridMin_[a];
        tEnter = std::max(tEnter, (near - ray.origin[a]) * ray.inv[a]);
        tExit = std::min(tExit, (far - ray.origin[a]) * ray.inv[a]);
    }
    if (tEnter > tExit) return;

    // Amanatides-Woo: step into whichever neighbour the ray reaches first. The entry point
    // is inside the grid but for rounding, so truncation is floor wherever it matters.
    const glm::vec3 p = (ray.origin + ray.dir * tEnter - gridMin_) * invCellSize_;
    glm::ivec3 cell = glm::clamp(glm::ivec3(p), glm::ivec3(0), dims_ - 1);
    glm::ivec3 step(0);
    glm::vec3 tNext(std::numeric_limits<float>::infinity());
    auto boundary = [&](int a) {
        const int wall = cell[a] + (step[a] > 0 ? 1 : 0);
        return (gridMin_[a] + static_cast<float>(wall) * cellSize_[a] - ray.origin[a]) *
               ray.inv[a];
    };
    for (int a = 0; a < 3; ++a) {
        if (!((Moving >> a) & 1)) continue;
        step[a] = ray.dir[a] > 0.0f ? 1 : -1;
        tNext[a] = boundary(a);
    }
    while (true) {
        testCell<Moving>(cell, ray, best);
        int a;
        if constexpr (Moving == 1 || Moving == 2 || Moving == 4) {
            a = Moving == 1 ? 0 : (Moving == 2 ? 1 : 2);
        } else {
            a = tNext.x < tNext.y ? (tNext.x < tNext.z ? 0 : 2) : (tNext.y < tNext.z ? 1 : 2);
        }
        // Stop once the nearest hit lies within the cells walked so far.
        if (tNext[a] >= best.t || tNext[a] > tExit) return;
        cell[a] += step[a];
        if (cell[a] < 0 || cell[a] >= dims_[a]) return;
        tNext[a] = boundary(a);
    }
}

std::optional<BoxHit> BoxIndex::raycast(glm::vec3 origin, glm::vec3 direction,
                                        float maxDistance) {
    constexpr float kMax = std::numeric_limits<float>::max();
    const glm::vec3 ad = glm::abs(direction);
    const glm::vec3 ao = glm::abs(origin);
    // Written so that NaN fails every test.
    if (!(ao.x <= kMax && ao.y <= kMax && ao.z <= kMax && ad.x <= kMax && ad.y <= kMax &&
          ad.z <= kMax && maxDistance >= 0.0f))
        return std::nullopt;
    const float scale = std::max({ad.x, ad.y, ad.z});
    if (!(scale > 0.0f)) return std::nullopt;
    const glm::vec3 dir = glm::normalize(direction / scale);
    if (rebuildPending_) rebuild();

    const RayState ray(origin, dir);
    Best best{maxDistance, nullptr, -1, glm::vec3(0.0f)};
    switch (ray.moving) {
    case 1: walk<1>(ray, best); break;
    case 2: walk<2>(ray, best); break;
    case 3: walk<3>(ray, best); break;
    case 4: walk<4>(ray, best); break;
    case 5: walk<5>(ray, best); break;
    case 6: walk<6>(ray, best); break;
    default: walk<7>(ray, best); break;
    }
    if (!best.entry) return std::nullopt;

    const Entry& e = *best.entry;
    BoxHit hit;
    hit.id = e.id;
    hit.distance = best.t;
    hit.point = origin + dir * best.t;
    if (best.axis < 0) {
        hit.normal = -dir;
    } else {
        const float side = best.localDir[best.axis] > 0.0f ? -1.0f : 1.0f;
        if (form(e).rotation == kAligned) {
            hit.normal = glm::vec3(0.0f);
            hit.normal[best.axis] = side;
        } else {
            // Row `axis` of the world-to-box matrix is that box axis in world space.
            const glm::mat3& toLocal = rotated_[form(e).rotation];
            hit.normal = side * glm::vec3(toLocal[0][best.axis], toLocal[1][best.axis],
                                          toLocal[2][best.axis]);
        }
    }
    return hit;
}

BoxIndex::Stats BoxIndex::stats() const {
    Stats s;
    s.boxes = count_;
    s.cells = cells_.size();
    s.dims = dims_;
    s.cellSize = cellSize_;
    s.entries = entries_;
    s.oversize = oversize_.size();
    s.rebuilds = rebuilds_;
    return s;
}

} // namespace engine
