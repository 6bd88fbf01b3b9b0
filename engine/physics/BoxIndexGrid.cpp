#include "engine/physics/BoxIndex.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include <glm/common.hpp>

// Laying the grid out: a rebuild finds the boxes' bounds, the cell size and, along each axis
// where the boxes sit on a regular lattice, the lattice's step and walls, then lists every box.

namespace engine {

namespace {

/// Middle value (upper middle for an even count); reorders the values.
float median(std::vector<float>& values) {
    const auto mid = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), mid, values.end());
    return *mid;
}

} // namespace

// ---- building --------------------------------------------------------------------------

void BoxIndex::build() {
    if (rebuildPending_) rebuild();
}

bool BoxIndex::findLattice(const std::vector<std::uint32_t>& live, int axis, std::vector<float>& scratch, float& pitch,
                           float& wall, bool& abutting) const {
    if (live.size() < 4) return false;
    for (std::size_t i = 0; i < live.size(); ++i) scratch[i] = boundHigh(live[i], axis) - boundLow(live[i], axis);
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
    if (gap > tight) {
        // Walls in the middle of the gaps, lined up on the median box (a stray box at the
        // edge of the board must not shift them).
        abutting = false;
        wall = sample[sample.size() / 2] - gap * 0.5f;
    } else if (gap >= -tight) {
        // Neighbours touch: walls where they meet, boxes listed by their bounds shrunk.
        abutting = true;
        wall = sample[sample.size() / 2];
    } else {
        return false;
    }
    return fitsLattice(live, axis, pitch, wall, abutting);
}

bool BoxIndex::fitsLattice(const std::vector<std::uint32_t>& live, int axis, float pitch, float wall,
                           bool abutting) const {
    if (!(pitch > 0.0f) || !std::isfinite(pitch) || !std::isfinite(wall)) return false;
    const float pad = abutting ? -pitch * kListingPad : pitch * kListingPad;
    std::size_t fitting = 0;
    for (const std::uint32_t s : live) {
        const float first = std::floor((boundLow(s, axis) - wall - pad) / pitch);
        const float last = std::floor((boundHigh(s, axis) - wall + pad) / pitch);
        fitting += first == last;
    }
    return fitting * 10 >= live.size() * 9;
}

void BoxIndex::setLattice(const BoxLattice& lattice) {
    finishBuild();
    lattice_ = lattice;
    if (count_ > 0) scheduleRebuild(false);
}

void BoxIndex::clearLattice() {
    finishBuild();
    lattice_.reset();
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
                const bool given = lattice_ && lattice_->axes[static_cast<std::size_t>(a)].regular;
                if (given) {
                    const BoxLattice::Axis& told = lattice_->axes[static_cast<std::size_t>(a)];
                    pitch = told.pitch;
                    wall = told.wall;
                    abutting = told.abutting;
                }
                if ((given && fitsLattice(j.live, a, pitch, wall, abutting)) ||
                    findLattice(j.live, a, j.scratch, pitch, wall, abutting)) {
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
                glm::ivec3 cl;
                glm::ivec3 ch;
                if (!gridCells(j.live[j.cursor], cl, ch)) continue;
                forCells(cl, ch, [&](std::uint32_t cell) { ++j.counts[cell]; });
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
                forCells(cl, ch, [&](std::uint32_t cell) { addToCell(cell, slot); });
            }
            return finish();
        default: return finish();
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

} // namespace engine
