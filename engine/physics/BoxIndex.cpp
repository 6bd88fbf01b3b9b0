/*
 * Keeps boxes under caller-chosen ids and lists them in the cells of a grid. An id leads to a
 * slot; the slot's entry holds the centre and a form, which is shared between axis-aligned boxes
 * of equal extents and private to a rotated one. After a change, place puts the slot in its grid
 * cells, in the oversize list, or leaves it pending when a rebuild is due. Cells are not
 * remembered per slot but recomputed from its shape, so a slot must be unlisted using the shape
 * and grid layout it was listed with.
 */
#include "engine/physics/BoxIndex.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>
#include <glm/vector_relational.hpp>

// The index's storage: ids, slots, the boxes' shared forms, and the cells' lists as boxes come,
// move and go between rebuilds. The grid's layout is in BoxIndexGrid.cpp, rays in BoxIndexRay.cpp.

namespace engine {

namespace {

/// Entries of rotation matrices this close to 0 or ±1 count as exact (quarter turns).
constexpr float kAxisEpsilon = 1e-6f;

/// When the rotation only permutes and flips axes, the box is an axis-aligned one with
/// permuted half extents; false otherwise.
bool alignedHalfExtents(const glm::mat3& r, const glm::vec3& half, glm::vec3& worldHalf) {
    // Each column must have one entry near ±1 and the rest near 0; that entry's row is the world
    // axis the box axis lies on. A quarter turn about z turns half extents 1, 2, 3 into 2, 1, 3.
    // On false, worldHalf may be partly written.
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

} // namespace

// ---- ids -------------------------------------------------------------------------------

std::uint32_t BoxIndex::findSlot(Id id) const {
    if (id < denseSlots_.size() && denseSlots_[id] != kNoSlot) return denseSlots_[id];
    // An id can be in the map although the array now covers it: it was bound while the array was
    // shorter. Hence the fall-through instead of an early "not found".
    if (sparseSlots_.empty()) return kNoSlot;
    const auto it = sparseSlots_.find(id);
    return it == sparseSlots_.end() ? kNoSlot : it->second;
}

void BoxIndex::bindSlot(Id id, std::uint32_t slot) {
    // Ids handed out densely (the physics world reuses freed ones) go in a plain array;
    // stray large ones in a map.
    if (id < denseSlots_.size() || id < 2 * count_ + 1024) {
        // With no boxes, id 1500 goes to the map; with 300 the limit is 1624 and it goes here.
        // Growing by at least half keeps rising ids from resizing the array each time.
        if (id >= denseSlots_.size())
            denseSlots_.resize(std::max<std::size_t>(id + 1, denseSlots_.size() * 3 / 2), kNoSlot);
        denseSlots_[id] = slot;
    } else {
        sparseSlots_.emplace(id, slot);
    }
    ++count_;
}

// The id must be bound, as the count drops without a check; remove looks it up first.
void BoxIndex::unbindSlot(Id id) {
    if (id < denseSlots_.size() && denseSlots_[id] != kNoSlot) denseSlots_[id] = kNoSlot;
    else sparseSlots_.erase(id);
    --count_;
}

// ---- changes ---------------------------------------------------------------------------

void BoxIndex::insert(Id id, const OrientedBox& box) {
    finishBuild();
    // A known id is updated in place, so an id never gets a second slot.
    if (update(id, box)) return;
    const std::uint32_t slot = allocSlot();
    bindSlot(id, slot);
    // Must come before place, which reads the slot's validity and bounds.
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
    // Read before store overwrites the shape, since nothing else tells which cells list the slot.
    // The initial range, 0 to -1, is empty.
    if (was == Where::Grid) cellRange(slot, oldLo, oldHi);
    store(slot, id, box);
    if (was == Where::Grid && s.valid && !rebuildPending_ && insideGrid(slot)) {
        glm::ivec3 lo;
        glm::ivec3 hi;
        cellRange(slot, lo, hi);
        // Same cells: they list the slot, whose shape is already the new one.
        if (lo == oldLo && hi == oldHi && cellProduct(hi - lo + 1) <= kOversizeCells) return true;
    }
    // Uses the old range, because the slot's shape is already the new one.
    unplace(slot, oldLo, oldHi);
    place(slot);
    return true;
}

bool BoxIndex::remove(Id id) {
    finishBuild();
    const std::uint32_t slot = findSlot(id);
    if (slot == kNoSlot) return false;
    // Comes first because it needs the shape to find the cells; only then can the form be released
    // and the slot reused.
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
    // The rebuild count survives the reset, so it keeps running across clears.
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
    // shapes_ and slots_ run in parallel and must grow together: the same number indexes both.
    shapes_.push_back(Entry{glm::vec3(0.0f), 0, kNoForm});
    slots_.emplace_back();
    return slot;
}

// Writes the box into the slot and exchanges its form, without touching the cell lists. An invalid
// box keeps its id and centre but has no form, so code that needs one must check valid first.
void BoxIndex::store(std::uint32_t slot, Id id, const OrientedBox& box) {
    Entry& e = shapes_[slot];
    e.id = id;
    e.center = box.center;
    const std::uint32_t old = e.form;
    slots_[slot].valid = box.valid();
    if (!slots_[slot].valid) {
        e.form = kNoForm;
    } else {
        // Normalizing first makes this a pure rotation, whose transpose is its inverse; the stored
        // matrix therefore turns world directions into box directions.
        const glm::mat3 r = glm::mat3_cast(glm::normalize(box.rotation));
        glm::vec3 worldHalf;
        if (alignedHalfExtents(r, box.halfExtents, worldHalf)) {
            e.form = alignedForm(worldHalf);
        } else if (old != kNoForm && forms_[old].rotation != kAligned) {
            // A rotated box keeps its own form.
            forms_[old].half = box.halfExtents;
            // Editing in place is possible because a rotated form has just one user. It stays with
            // the slot, so the release at the end is skipped.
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
    // Released last: if the box keeps the same aligned form, its count goes up and then down and
    // never reaches zero in between.
    if (old != kNoForm) releaseForm(old);
}

namespace {
std::array<std::uint32_t, 3> halfKey(const glm::vec3& h) {
    return {std::bit_cast<std::uint32_t>(h.x), std::bit_cast<std::uint32_t>(h.y), std::bit_cast<std::uint32_t>(h.z)};
}
} // namespace

std::uint32_t BoxIndex::alignedForm(const glm::vec3& half) {
    // One lookup both finds and reserves the entry. The 0 is a placeholder, replaced at once when
    // the form is new; newForm already counts the first user.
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

// Drops one use; the last one frees the form's number along with its rotation matrix or its key.
// The key still matches because the half extents of an aligned form are not edited in place.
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
        // The absolute matrix adds up how far each box axis reaches along each world axis. A cube
        // of half extent 1 turned 45 degrees about z reaches about 1.41 along x and y and 1 along
        // z.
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

// Decides where a stored slot is kept. It must not be listed anywhere at this point, so update
// calls unplace first.
void BoxIndex::place(std::uint32_t slot) {
    Slot& s = slots_[slot];
    if (!s.valid) {
        s.where = Where::Invalid;
        return;
    }
    // With builtCount_ at 100, the 265th box asks for a rebuild.
    if (count_ > 2 * builtCount_ + 64) scheduleRebuild(false);
    // A box outside the grid asks for larger bounds only if there is a grid to enlarge.
    if (!rebuildPending_ && !insideGrid(slot)) scheduleRebuild(dims_.x > 0);
    if (rebuildPending_) {
        s.where = Where::Pending;
        return;
    }
    glm::ivec3 lo;
    glm::ivec3 hi;
    if (!gridCells(slot, lo, hi)) return;
    forCells(lo, hi, [&](std::uint32_t cell) { addToCell(cell, slot); });
    // Lists that outgrew their room leave dead words in the pool. A rebuild is due once these
    // exceed 4096 and make up more than half of it; this slot stays listed meanwhile.
    if (poolWaste_ > 4096 && poolWaste_ > pool_.size() / 2) scheduleRebuild(false);
}

bool BoxIndex::gridCells(std::uint32_t slot, glm::ivec3& lo, glm::ivec3& hi) {
    cellRange(slot, lo, hi);
    // Both ends are inclusive: cells 2, 0, 1 to 4, 0, 2 make 3 × 1 × 2 = 6.
    if (cellProduct(hi - lo + 1) > kOversizeCells) {
        keepOversize(slot);
        return false;
    }
    slots_[slot].where = Where::Grid;
    return true;
}

void BoxIndex::keepOversize(std::uint32_t slot) {
    Slot& s = slots_[slot];
    s.where = Where::Oversize;
    // Remembering the position lets unplace take the slot out without a search.
    s.oversizeIndex = static_cast<std::uint32_t>(oversize_.size());
    oversize_.push_back(slot);
}

void BoxIndex::unplace(std::uint32_t slot) {
    glm::ivec3 lo(0);
    glm::ivec3 hi(-1);
    if (slots_[slot].where == Where::Grid) cellRange(slot, lo, hi);
    unplace(slot, lo, hi);
}

// The range must be the one the slot was listed under; it is used only for slots in the grid.
// Pending and invalid slots are in no list and just change state.
void BoxIndex::unplace(std::uint32_t slot, const glm::ivec3& lo, const glm::ivec3& hi) {
    Slot& s = slots_[slot];
    if (s.where == Where::Grid) {
        forCells(lo, hi, [&](std::uint32_t cell) { removeFromCell(cell, slot); });
    } else if (s.where == Where::Oversize) {
        // The last slot fills the gap, and its stored position must follow. If the slot is itself
        // the last, both writes change nothing.
        const std::uint32_t last = oversize_.back();
        oversize_[s.oversizeIndex] = last;
        slots_[last].oversizeIndex = s.oversizeIndex;
        oversize_.pop_back();
    }
    s.where = Where::Free;
}

// A cell's word is empty, a single slot number, or kListBit with an offset into pool_. A list
// there starts with its count and its room, then the slots. A cell holding 7 that gains 9 points
// to 2, 4, 7, 9, 0, 0.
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
        // A full list of four moves to ten new words and leaves six behind as waste. Positions are
        // kept as offsets because the resize may move the pool's storage.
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
            // Order in a cell does not matter, so the last item fills the gap. A list stays a list
            // even when one slot or none is left, which keeps its room for later boxes.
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
    // In a grid starting at 0 with cells 2 wide, a box from 3 to 5 covers cells 1 to 2, padding
    // aside.
    glm::vec3 a = glm::floor((boxLo - gridMin_ - pad) * invCellSize_);
    glm::vec3 b = glm::floor((boxHi - gridMin_ + pad) * invCellSize_);
    // Inward padding can turn a thin box's range inside out. The cell of its centre is used then,
    // so the box is still listed once along that axis.
    for (int k = 0; k < 3; ++k)
        if (a[k] > b[k]) a[k] = b[k] = std::floor(((boxLo[k] + boxHi[k]) * 0.5f - gridMin_[k]) * invCellSize_[k]);
    const glm::ivec3 top = dims_ - 1;
    lo = glm::clamp(glm::ivec3(glm::max(a, glm::vec3(-1.0f))), glm::ivec3(0), top);
    // A box ending exactly at the grid's upper edge computes to one cell past the end; the clamp
    // puts it in the last cell.
    hi = glm::clamp(glm::ivec3(glm::min(b, glm::vec3(dims_))), glm::ivec3(0), top);
}

bool BoxIndex::insideGrid(std::uint32_t slot) const {
    // Without a grid no box is inside, which sends place to a rebuild.
    if (dims_.x <= 0) return false;
    glm::vec3 lo;
    glm::vec3 hi;
    bounds(slot, lo, hi);
    return glm::all(glm::greaterThanEqual(lo, gridMin_)) && glm::all(glm::lessThanEqual(hi, gridMax_));
}

// Gives up the cells and their memory but keeps the boxes, which wait for the next rebuild.
// Returns early when a rebuild is already due and nothing is listed.
void BoxIndex::dropGrid() {
    finishBuild();
    if (rebuildPending_ && cells_.empty() && oversize_.empty()) return;
    // clearGrid empties the lists without touching the slots, so those that were listed must be
    // marked first; otherwise a later unplace would look for them in cells that no longer exist.
    for (Slot& s : slots_)
        if (s.where == Where::Grid || s.where == Where::Oversize) s.where = Where::Pending;
    clearGrid();
    // clear() alone would keep the allocated capacity.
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
    // A request to grow sticks: a later call with false does not cancel it.
    growBounds_ = growBounds_ || grow;
}

BoxIndex::Stats BoxIndex::stats() const {
    Stats s;
    s.boxes = count_;
    s.cells = cells_.size();
    s.dims = dims_;
    s.cellSize = cellSize_;
    // Counts listings, not boxes: a box in six cells adds six, an oversize one none.
    s.entries = entries_;
    s.oversize = oversize_.size();
    s.rebuilds = rebuilds_;
    return s;
}

} // namespace engine
