#include "engine/physics/BoxIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/physics/RaySlabs.h"

// Ray casts: a ray walks the grid's cells from its entry (3-D DDA) and tests the boxes listed
// in each until no nearer hit can follow.

#if defined(__GNUC__)
#define GM_PHYSICS_INLINE inline __attribute__((always_inline))
#else
#define GM_PHYSICS_INLINE inline
#endif

namespace engine {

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

GM_PHYSICS_INLINE void BoxIndex::offer(const Entry& e, float t, int axis, const glm::vec3& localDir, Best& best) const {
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
    if (raySlabs(toLocal * (ray.origin - e.center), d, f.half, best.t, t, axis)) offer(e, t, axis, d, best);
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
    if (tNear < 0.0f) offer(e, 0.0f, -1, ray.dir, best);
    else offer(e, tNear, t0[0] == tNear ? 0 : (t0[1] == tNear ? 1 : 2), ray.dir, best);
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
        return (gridMin_[a] + static_cast<float>(wall) * cellSize_[a] - ray.origin[a]) * ray.inv[a];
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

std::optional<BoxHit> BoxIndex::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance) {
    constexpr float kMax = std::numeric_limits<float>::max();
    const glm::vec3 ad = glm::abs(direction);
    const glm::vec3 ao = glm::abs(origin);
    // Written so that NaN fails every test.
    if (!(ao.x <= kMax && ao.y <= kMax && ao.z <= kMax && ad.x <= kMax && ad.y <= kMax && ad.z <= kMax &&
          maxDistance >= 0.0f))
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
            hit.normal = side * glm::vec3(toLocal[0][best.axis], toLocal[1][best.axis], toLocal[2][best.axis]);
        }
    }
    return hit;
}

} // namespace engine
