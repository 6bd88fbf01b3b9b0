/*
 * Checks BoxIndex against a brute-force search: the comparison tests feed the same boxes to the
 * index and to a Reference list, cast the same rays at both and compare the answers. RandomScene
 * draws boxes and rays from a seeded generator, and expectSameHit judges one ray, allowing for
 * rounding and ties. Each insert, update and removal has to be made on both sides, or the
 * comparison means nothing. Other tests use small layouts with distances worked out by hand, and
 * several read stats() to bound cells, entries and rebuilds, which hits alone would not show.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <chrono>

#include "engine/physics/BoxIndex.h"

namespace {

using engine::BoxHit;
using engine::BoxIndex;
using engine::OrientedBox;

constexpr float kInf = std::numeric_limits<float>::infinity();

/// The same boxes kept in a plain list and searched one by one.
struct Reference {
    // Ids stay unique because set() overwrites an existing entry. Tests also pick random boxes by
    // position in this list, so it must hold exactly the ids the index holds.
    std::vector<std::pair<BoxIndex::Id, OrientedBox>> boxes;

    std::optional<BoxHit> raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance) const {
        // Normalised the way the index does it, so both see the same ray.
        const glm::vec3 a = glm::abs(direction);
        // Dividing by the largest component first keeps the squared length in range: 1e-30 squared
        // would underflow to zero and 3e38 squared would overflow, while after the division the
        // largest component has size 1. The direction must not be zero.
        const glm::vec3 dir = glm::normalize(direction / std::max({a.x, a.y, a.z}));
        std::optional<BoxHit> best;
        for (const auto& [id, box] : boxes) {
            const auto hit = box.intersect(origin, dir, maxDistance);
            if (!hit) continue;
            // On equal distances the lower id wins, so the answer does not depend on the order of
            // the list.
            if (!best || hit->distance < best->distance || (hit->distance == best->distance && id < best->id)) {
                best = BoxHit{id, hit->distance, origin + dir * hit->distance, hit->normal};
            }
        }
        return best;
    }
    void set(BoxIndex::Id id, const OrientedBox& box) {
        for (auto& entry : boxes)
            if (entry.first == id) {
                entry.second = box;
                return;
            }
        boxes.emplace_back(id, box);
    }
    void erase(BoxIndex::Id id) {
        // Erasing shifts the later entries, so a reference or position taken into the list before
        // this call may no longer name the same box.
        std::erase_if(boxes, [id](const auto& e) { return e.first == id; });
    }
};

// The direction need not have length 1; maxDistance is measured along the normalised direction,
// and infinity means no cut-off.
struct Ray {
    glm::vec3 origin;
    glm::vec3 direction;
    float maxDistance;
};

// One generator serves every draw, so the sequence depends on the seed and on the order of calls:
// an extra draw in one place changes the boxes and rays that come after it, and a test's hit
// counts may shift with them.
class RandomScene {
public:
    explicit RandomScene(unsigned seed) : rng_(seed) {}

    float uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
    // n must be at least 1. The bounds are inclusive, so pick(3) gives 0, 1 or 2, and pick(0)
    // would ask for the range 0 to -1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    glm::vec3 point(float r) { return {uniform(-r, r), uniform(-r, r), uniform(-r, r)}; }
    glm::vec3 unit() {
        glm::vec3 v;
        // Draws points in a cube until one falls inside the unit ball but not close to its centre.
        // Dropping the cube's corners keeps the directions even, and dropping very short vectors
        // keeps the normalisation accurate.
        do v = point(1.0f);
        while (glm::dot(v, v) < 1e-3f || glm::dot(v, v) > 1.0f);
        return glm::normalize(v);
    }

    OrientedBox box(float spread) {
        OrientedBox b;
        b.center = point(spread);
        // The exponential spreads the sizes evenly over scales and keeps them positive: half
        // extents run from exp(-2.5), about 0.08, to exp(1), about 2.7.
        b.halfExtents = {std::exp(uniform(-2.5f, 1.0f)), std::exp(uniform(-2.5f, 1.0f)),
                         std::exp(uniform(-2.5f, 1.0f))};
        // On average a quarter of the boxes get a free rotation and a quarter a multiple of 90°
        // about y, which leaves them square to the axes; the other half keep the default rotation.
        switch (pick(4)) {
            case 0: b.rotation = glm::angleAxis(uniform(0.0f, 6.3f), unit()); break;
            case 1: b.rotation = glm::angleAxis(glm::half_pi<float>() * float(pick(4)), glm::vec3(0, 1, 0)); break;
            default: break;
        }
        return b;
    }

    /// Random, axis-aligned, straight-down and from-inside rays with and without a cut-off.
    Ray ray(const Reference& ref, float spread) {
        // Origins reach 1.4 times the spread, so some rays begin outside the space the box centres
        // fill. The cases below replace the direction or the origin, and the reach stays infinite
        // unless the last draw shortens it.
        Ray r{point(spread * 1.4f), unit(), kInf};
        switch (pick(5)) {
            case 0: {
                glm::vec3 d(0.0f);
                d[pick(3)] = pick(2) ? 1.0f : -1.0f;
                r.direction = d;
                break;
            }
            case 1: r.direction = {0.0f, -1.0f, 0.0f}; break;
            case 2:
                // A box's centre puts the ray inside at least that box. With no boxes there is no
                // centre to pick, and the random origin stays.
                if (!ref.boxes.empty()) r.origin = ref.boxes[std::size_t(pick(int(ref.boxes.size())))].second.center;
                break;
            default: break;
        }
        // About one ray in three gets a finite reach. The draw is separate from the switch above,
        // so short rays can occur with each kind of direction.
        if (pick(3) == 0) r.maxDistance = uniform(0.0f, spread);
        return r;
    }

private:
    std::mt19937 rng_;
};

/// Adds `count` random boxes to the index and the reference, with ids from `next` on.
void addRandomBoxes(BoxIndex& index, Reference& ref, RandomScene& scene, BoxIndex::Id& next, int count, float spread) {
    // The caller's counter is moved on here, so a later call with the same counter continues with
    // unused ids.
    for (int i = 0; i < count; ++i, ++next) {
        const OrientedBox b = scene.box(spread);
        index.insert(next, b);
        ref.set(next, b);
    }
}

// Casts one ray at both sides and compares whether they hit, then the distance, then point and
// normal. The ASSERT leaves only this function, so a loop that should stop on a mismatch has to
// check HasFatalFailure itself, as expectAllRaysMatch does.
void expectSameHit(BoxIndex& index, const Reference& ref, const Ray& r) {
    const auto got = index.raycast(r.origin, r.direction, r.maxDistance);
    const auto want = ref.raycast(r.origin, r.direction, r.maxDistance);
    ASSERT_EQ(got.has_value(), want.has_value())
        << "origin " << r.origin.x << "," << r.origin.y << "," << r.origin.z << " dir " << r.direction.x << ","
        << r.direction.y << "," << r.direction.z << " max " << r.maxDistance;
    if (!got) return;
    // Float error grows with the size of the numbers, so the allowance does too: a ray from 6000
    // units out gets 1e-5 × 6000 = 0.06, while one that stays within a unit of the origin gets
    // 1e-5.
    const float tolerance = 1e-5f * std::max({1.0f, want->distance, glm::length(r.origin)});
    EXPECT_NEAR(got->distance, want->distance, tolerance);
    if (got->id != want->id) {
        // Only a tie may pick another box.
        EXPECT_NEAR(got->distance, want->distance, tolerance) << got->id << " vs " << want->id;
        // Two boxes that tie may show different faces to the ray, so their normals are not
        // compared.
        return;
    }
    EXPECT_NEAR(glm::distance(got->point, want->point), 0.0f, tolerance);
    EXPECT_NEAR(glm::distance(got->normal, want->normal), 0.0f, 1e-3f);
}

/// Compares `rays` random rays; returns how many hit something.
int expectAllRaysMatch(BoxIndex& index, const Reference& ref, RandomScene& scene, float spread, int rays) {
    int hits = 0;
    for (int i = 0; i < rays; ++i) {
        SCOPED_TRACE(i);
        const Ray r = scene.ray(ref, spread);
        // Hits are counted from the reference, so the number tells how much the scene really
        // tested, whatever the index answers.
        hits += ref.raycast(r.origin, r.direction, r.maxDistance).has_value();
        expectSameHit(index, ref, r);
        // After a fatal mismatch the remaining rays are skipped, and the count returned covers
        // only those cast so far.
        if (testing::Test::HasFatalFailure()) break;
    }
    return hits;
}

TEST(BoxIndex, NearestHitMatchesBruteForceOnRandomBoxes) {
    RandomScene scene(1234);
    BoxIndex index;
    Reference ref;
    // Dense enough that most rays pass several boxes before the nearest hit.
    BoxIndex::Id next = 0;
    addRandomBoxes(index, ref, scene, next, 4000, 20.0f);
    // More than half of the rays must hit, so that the match is not mostly two misses agreeing.
    EXPECT_GT(expectAllRaysMatch(index, ref, scene, 20.0f, 3000), 1500);
    const auto stats = index.stats();
    EXPECT_LE(stats.cells, 2 * stats.boxes);
    // All inserts come before the first ray, so a single build has to serve the 3000 rays.
    EXPECT_EQ(stats.rebuilds, 1u);
}

TEST(BoxIndex, ClustersFarApartKeepTheCellCountBounded) {
    RandomScene scene(77);
    BoxIndex index;
    Reference ref;
    for (BoxIndex::Id id = 0; id < 1000; ++id) {
        OrientedBox b = scene.box(5.0f);
        // Odd ids move to a second cluster about 5900 units away, with empty space between. A grid
        // of one-unit cells around both would need 5000 × 3000 × 800, or twelve billion cells,
        // which is what the limit at the end rules out.
        if (id % 2) b.center += glm::vec3(5000.0f, -3000.0f, 800.0f);
        index.insert(id, b);
        ref.set(id, b);
    }
    expectAllRaysMatch(index, ref, scene, 6000.0f, 500);
    for (int i = 0; i < 500; ++i) {
        // Rays aimed from one cluster at the other.
        const glm::vec3 from = scene.point(5.0f);
        const glm::vec3 to = scene.point(5.0f) + glm::vec3(5000.0f, -3000.0f, 800.0f);
        // The origin lies one full gap behind the first cluster, so the ray passes through that
        // cluster on its way to the second. With `from` near zero it starts near (-5000, 3000,
        // -800).
        expectSameHit(index, ref, {from + (from - to), to - from, kInf});
    }
    EXPECT_LE(index.stats().cells, 2000u);
}

TEST(BoxIndex, BoardsOfTilesMatchBruteForce) {
    // Flat boards of 1 × 0.2 × 1 tiles: with gaps, touching (both listed once per tile),
    // touching with holes (rays down a hole's edge find the tile beside it or nothing), turned
    // a quarter turn, and with a few tiles nudged off the lattice.
    const struct {
        const char* name;
        // Distance from one tile's start to the next. Tiles are 1 wide, so 1.05 leaves gaps of
        // 0.05 and 1.0 makes neighbours touch.
        float pitch;
        bool turned;
        // Zero turns nudging off; 20 shifts every twentieth tile, 180 of the 3600.
        int nudgeEvery;
        bool oneEntryPerTile;
        int holeEvery = 0;
    } boards[] = {
        {"gaps", 1.05f, false, 0, true},
        {"touching", 1.0f, false, 0, true},
        {"touching with holes", 1.0f, false, 0, true, 7},
        {"turned", 1.05f, true, 0, true},
        {"nudged", 1.05f, false, 20, false},
    };
    for (const auto& board : boards) {
        SCOPED_TRACE(board.name);
        BoxIndex index;
        Reference ref;
        BoxIndex::Id id = 0;
        std::mt19937 rng(9);
        std::uniform_real_distribution<float> nudge(-0.3f, 0.3f);
        for (int z = 0; z < 60; ++z)
            for (int x = 0; x < 60; ++x, ++id) {
                OrientedBox b;
                b.center = {x * board.pitch + 0.5f, 0.1f, z * board.pitch + 0.5f};
                b.halfExtents = {0.5f, 0.1f, 0.5f};
                if (board.turned) {
                    // The box is given on edge and then turned 90° about z, which swaps its x and
                    // y extents. In the world it is 1 × 0.2 × 1 again; only the way it is
                    // described differs.
                    b.halfExtents = {0.1f, 0.5f, 0.5f};
                    b.rotation = glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 0, 1));
                }
                if (board.nudgeEvery && id % BoxIndex::Id(board.nudgeEvery) == 0)
                    b.center += glm::vec3(nudge(rng), 0.0f, nudge(rng));
                // Leaves out ids 3, 10, 17 and so on. The loop still counts id up, so ids keep
                // matching places on the board.
                if (board.holeEvery && id % BoxIndex::Id(board.holeEvery) == 3) continue;
                index.insert(id, b);
                ref.set(id, b);
            }
        std::uniform_real_distribution<float> over(-2.0f, 65.0f);
        int hits = 0;
        // Straight down the lines where touching tiles meet or a hole begins (a turned box's
        // own edge is a tie of roundings, which either answer may take).
        for (int i = 0; i < 200 && !board.turned; ++i) {
            // Cutting to a whole number puts the ray on the low edge of a tile: 10 × 1.05 = 10.5
            // is where tile 10 begins. With a pitch of 1 the same line is also where tile 9 ends.
            const float seam = float(int(over(rng))) * board.pitch;
            const Ray alongX{{seam, 5.0f, over(rng)}, {0.0f, -1.0f, 0.0f}, 10.0f};
            const Ray alongZ{{over(rng), 5.0f, seam}, {0.0f, -1.0f, 0.0f}, 10.0f};
            expectSameHit(index, ref, alongX);
            expectSameHit(index, ref, alongZ);
        }
        for (int i = 0; i < 2000; ++i) {
            const Ray down{{over(rng), 5.0f, over(rng)}, {0.0f, -1.0f, 0.0f}, 10.0f};
            hits += ref.raycast(down.origin, down.direction, down.maxDistance).has_value();
            expectSameHit(index, ref, down);
            const Ray slanted{{over(rng), 3.0f, over(rng)}, {over(rng) - 30.0f, -2.0f, over(rng) - 30.0f}, kInf};
            expectSameHit(index, ref, slanted);
        }
        // Rays fall over a square 67 wide, of which the tiles cover 60 each way: (60 / 67)² is
        // about 0.80, or some 1600 of 2000 rays. With one tile in seven missing about 1375 remain,
        // hence the lower limit.
        EXPECT_GT(hits, board.holeEvery ? 1300 : 1500);
        if (board.oneEntryPerTile) {
            // Each tile needs at least one entry to be found, so equal counts mean that no tile is
            // split over several cells.
            EXPECT_EQ(index.stats().entries, index.size());
        }
    }
}

TEST(BoxIndex, AWideBoardOfSmallTouchingTilesTakesOneCellATile) {
    // The game's biggest boards: 512 tiles of 0.0216 across 11 units, off the origin, where one
    // step known to a rounding would leave the far rows' walls off their seams.
    BoxIndex index;
    Reference ref;
    const float pitch = 11.05f / 512.0f;
    const float left = -5.5f;
    BoxIndex::Id id = 0;
    for (int z = 0; z < 6; ++z)
        for (int x = 0; x < 512; ++x, ++id) {
            OrientedBox b;
            // Each centre is computed from the tile number instead of by adding up the pitch, so
            // rounding does not pile up along the 512 tiles.
            b.center = {left + (float(x) + 0.5f) * pitch, -0.01f, -2.0f + (float(z) + 0.5f) * pitch};
            b.halfExtents = {pitch * 0.5f, 0.01f, pitch * 0.5f};
            index.insert(id, b);
            ref.set(id, b);
        }
    std::mt19937 rng(4);
    // The two ranges run a little past the board, by 0.1 in x and 0.01 in z, so some rays pass
    // beside it.
    std::uniform_real_distribution<float> across(left - 0.1f, left + 11.15f);
    std::uniform_real_distribution<float> along(-2.01f, -2.0f + 6.0f * pitch + 0.01f);
    for (int i = 0; i < 1000; ++i) {
        SCOPED_TRACE(i);
        // Every other ray straight down a seam between two tiles.
        float x = across(rng);
        // Snaps x to the nearest whole number of pitches from the left edge, which is where one
        // tile ends and the next begins.
        if (i % 2) x = left + std::round((x - left) / pitch) * pitch;
        expectSameHit(index, ref, Ray{{x, 1.0f, along(rng)}, {0.0f, -1.0f, 0.0f}, 5.0f});
        // The tile tops are at y = 0. From y = 0.5 a direction with y = -1 gets there after half
        // its length, so the ray lands midway between x and the second draw.
        expectSameHit(index, ref, Ray{{x, 0.5f, along(rng)}, {across(rng) - x, -1.0f, 0.02f}, kInf});
        if (testing::Test::HasFatalFailure()) break;
    }
    EXPECT_EQ(index.stats().entries, index.size());
}

TEST(BoxIndex, ALatticeItIsGivenLaysTheGridWhenTheBoxesFitIt) {
    // Rows of touching 1 × 0.2 × 1 tiles from x = 0. Three tiles are too few to guess a lattice
    // from: only the one given keeps them one cell each. A lattice the boxes do not fit (another
    // step, or walls through the tiles) is set aside for the guess.
    const auto touching = [](float pitch, float wall) {
        // Describes x and z only; the y axis keeps its defaults. With a pitch of 1, a wall at 0
        // puts the walls on the tiles' edges at 0, 1, 2, while a wall at 0.5 runs them through the
        // tiles' centres.
        engine::BoxLattice l;
        l.axes[0] = {true, pitch, wall, true};
        l.axes[2] = {true, pitch, wall, true};
        return l;
    };
    const struct {
        const char* name;
        int side;
        std::optional<engine::BoxLattice> given;
        bool oneEntryPerTile;
    } cases[] = {
        {"three tiles, guessed", 3, std::nullopt, false},
        {"three tiles, given", 3, touching(1.0f, 0.0f), true},
        {"three tiles, given walls through the tiles", 3, touching(1.0f, 0.5f), false},
        {"a board, given another step", 40, touching(1.3f, 0.0f), true},
        {"a board, given", 40, touching(1.0f, 0.0f), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BoxIndex index;
        Reference ref;
        if (c.given) index.setLattice(*c.given);
        BoxIndex::Id id = 0;
        // Side 3 stands for one row of three tiles, side 40 for a full board of 1600.
        for (int z = 0; z < (c.side == 3 ? 1 : c.side); ++z)
            for (int x = 0; x < c.side; ++x, ++id) {
                OrientedBox b;
                b.center = {float(x) + 0.5f, 0.1f, float(z) + 0.5f};
                b.halfExtents = {0.5f, 0.1f, 0.5f};
                index.insert(id, b);
                ref.set(id, b);
            }
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> over(-1.0f, float(c.side) + 1.0f);
        for (int i = 0; i < 400; ++i) {
            // Every other ray straight down a seam.
            const float x = i % 2 ? std::round(over(rng)) : over(rng);
            expectSameHit(index, ref, Ray{{x, 5.0f, over(rng)}, {0.0f, -1.0f, 0.0f}, 10.0f});
            expectSameHit(index, ref, Ray{{x, 3.0f, over(rng)}, {over(rng) - x, -2.0f, 0.3f}, kInf});
            if (testing::Test::HasFatalFailure()) break;
        }
        // Two truth values are compared, so a case marked false must really have some tile listed
        // in several cells; one entry a tile would fail it.
        EXPECT_EQ(index.stats().entries == index.size(), c.oneEntryPerTile) << index.stats().entries;
    }
    // Given after the boxes came, the lattice takes effect at once; cleared, it is guessed again.
    BoxIndex index;
    for (BoxIndex::Id x = 0; x < 3; ++x)
        index.insert(x, OrientedBox{{float(x) + 0.5f, 0.1f, 0.5f}, {0.5f, 0.1f, 0.5f}});
    // Built by hand because stats() is read next without a ray having been cast.
    index.build();
    EXPECT_GT(index.stats().entries, 3u);
    index.setLattice(touching(1.0f, 0.0f));
    index.build();
    EXPECT_EQ(index.stats().entries, 3u);
    index.clearLattice();
    // With the grid dropped, the next build has to lay one out afresh, and three tiles without a
    // given lattice again take more than three entries.
    index.dropGrid();
    index.build();
    EXPECT_GT(index.stats().entries, 3u);
}

TEST(BoxIndex, RayDownAGapOrTooShortMisses) {
    BoxIndex index;
    for (BoxIndex::Id id = 0; id < 100; ++id) {
        const float x = float(id % 10) * 1.05f;
        // Ids count along x first: tile 0 spans 0 to 1 in x and z, tile 1 starts at x = 1.05 and
        // tile 10 at z = 1.05.
        const float z = float(id / 10) * 1.05f;
        index.insert(id, OrientedBox::fromMinMax({x, 0.0f, z}, {x + 1.0f, 0.2f, z + 1.0f}));
    }
    // x = 1.025 is the middle of the gap between tiles 0 and 1.
    EXPECT_FALSE(index.raycast({1.025f, 5.0f, 0.5f}, {0, -1, 0}, 10.0f));
    // The tile's top is at y = 0.2, which is 4.8 below the start: a reach of 4.7 falls short,
    // while 4.8 exactly still counts as a hit.
    EXPECT_FALSE(index.raycast({0.5f, 5.0f, 0.5f}, {0, -1, 0}, 4.7f));
    const auto hit = index.raycast({0.5f, 5.0f, 0.5f}, {0, -1, 0}, 4.8f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->id, 0u);
    EXPECT_FLOAT_EQ(hit->distance, 4.8f);
    EXPECT_EQ(hit->normal, glm::vec3(0, 1, 0));
    EXPECT_NEAR(glm::distance(hit->point, glm::vec3(0.5f, 0.2f, 0.5f)), 0.0f, 1e-6f);
}

TEST(BoxIndex, MovesRemovalsAndInsertsStayExact) {
    RandomScene scene(42);
    BoxIndex index;
    Reference ref;
    BoxIndex::Id next = 0;
    addRandomBoxes(index, ref, scene, next, 2000, 30.0f);
    expectAllRaysMatch(index, ref, scene, 30.0f, 300);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < 300; ++i) {
            const auto& [id, old] = ref.boxes[std::size_t(scene.pick(int(ref.boxes.size())))];
            OrientedBox moved = old;
            // Mostly small moves; now and then far outside the current bounds.
            moved.center += scene.pick(20) == 0 ? scene.point(200.0f) : scene.point(1.0f);
            const BoxIndex::Id movedId = id;
            EXPECT_TRUE(index.update(movedId, moved));
            ref.set(movedId, moved);
        }
        for (int i = 0; i < 200; ++i) {
            // The id is copied out, because the erase below shifts the list the entry stands in.
            const BoxIndex::Id id = ref.boxes[std::size_t(scene.pick(int(ref.boxes.size())))].first;
            EXPECT_TRUE(index.remove(id));
            ref.erase(id);
        }
        addRandomBoxes(index, ref, scene, next, 200, 30.0f);
        EXPECT_EQ(index.size(), ref.boxes.size());
        // A spread of 60 starts rays up to 84 units out on each axis, so boxes that jumped away
        // from the rest have a chance of being hit too.
        expectAllRaysMatch(index, ref, scene, 60.0f, 300);
    }
    // Ids end at 3199 in this test, so 999999 was never inserted. Unknown ids must be refused, not
    // added.
    EXPECT_FALSE(index.update(999999, scene.box(1.0f)));
    EXPECT_FALSE(index.remove(999999));
}

TEST(BoxIndex, ADroppedGridKeepsEveryBoxAndTheBoxesLeftAfterMassRemoval) {
    // A scene torn down: the grid goes first, then most boxes (a huge one among them), some
    // come back; rays see exactly the boxes that stay, before and after the rebuild.
    RandomScene scene(77);
    BoxIndex index;
    Reference ref;
    BoxIndex::Id next = 0;
    addRandomBoxes(index, ref, scene, next, 3000, 30.0f);
    const OrientedBox huge = OrientedBox::fromMinMax({-500, -40, -500}, {500, -39, 500});
    index.insert(next, huge);
    ref.set(next++, huge);
    // Casting rays first means there is a grid for the drop below to discard.
    expectAllRaysMatch(index, ref, scene, 30.0f, 100);
    index.dropGrid();
    index.dropGrid(); // twice is harmless
    EXPECT_EQ(index.size(), ref.boxes.size());
    expectAllRaysMatch(index, ref, scene, 30.0f, 200);

    index.dropGrid();
    for (BoxIndex::Id id = 0; id < next; ++id) {
        // Keeps ids 3, 13 and so on up to 2993, which is 300 boxes. The huge box has id 3000 and
        // goes with the rest.
        if (id % 10 == 3) continue;
        EXPECT_TRUE(index.remove(id));
        ref.erase(id);
    }
    // Id 0 went in the loop above, and a second removal has to report that nothing was there.
    EXPECT_FALSE(index.remove(0));
    addRandomBoxes(index, ref, scene, next, 50, 30.0f);
    EXPECT_EQ(index.size(), ref.boxes.size());
    EXPECT_GT(expectAllRaysMatch(index, ref, scene, 30.0f, 400), 0);
    // Removing the huge box must also take it off the oversize count, although the grid had been
    // dropped just before.
    EXPECT_EQ(index.stats().oversize, 0u);
}

TEST(BoxIndex, BoxesOfOneSizeResizeAndTurnApart) {
    // A board of equal tiles; some grow, turn, turn back square or go, one at a time: the
    // others keep their size, and a freed size or turn is taken by the next box that needs one.
    RandomScene scene(5);
    BoxIndex index;
    Reference ref;
    BoxIndex::Id next = 0;
    for (int z = 0; z < 24; ++z)
        for (int x = 0; x < 24; ++x, ++next) {
            OrientedBox b;
            b.center = {float(x), 0.0f, float(z)};
            b.halfExtents = {0.45f, 0.1f, 0.45f};
            index.insert(next, b);
            ref.set(next, b);
        }
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < 60; ++i) {
            // Copies the entry, so the changes below reach the index and the reference only at the
            // end of the pass, both with the same box.
            auto [id, box] = ref.boxes[std::size_t(scene.pick(int(ref.boxes.size())))];
            switch (scene.pick(4)) {
                case 0: box.halfExtents *= scene.uniform(0.5f, 1.6f); break;
                case 1: box.rotation = glm::angleAxis(scene.uniform(0.1f, 1.4f), scene.unit()); break;
                // A quaternion with w = 1 and the rest zero is no rotation, so the box is square
                // to the axes again.
                case 2: box.rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f); break;
                default:
                    // The box returns under a fresh id, half a unit higher, through the insert
                    // after the switch.
                    EXPECT_TRUE(index.remove(id));
                    ref.erase(id);
                    box.center.y += 0.5f;
                    id = next++;
                    break;
            }
            // This is also called for ids the index still holds, and must then replace the box
            // instead of adding a second one.
            index.insert(id, box);
            ref.set(id, box);
        }
        expectAllRaysMatch(index, ref, scene, 14.0f, 300);
    }
}

TEST(BoxIndex, ABuildInStepsEndsAsAWholeOneAndAChangeFinishesIt) {
    // A board built in steps whose deadline has always passed: every call does a little and
    // the rays then hit as after a whole build. A change made half-way finishes the build first.
    for (const bool changeHalfWay : {false, true}) {
        SCOPED_TRACE(changeHalfWay ? "a box comes half-way" : "steps to the end");
        BoxIndex index;
        Reference ref;
        BoxIndex::Id next = 0;
        for (int z = 0; z < 64; ++z)
            for (int x = 0; x < 64; ++x, ++next) {
                const OrientedBox b = OrientedBox::fromMinMax({x * 0.25f, 0.0f, z * 0.25f},
                                                              {x * 0.25f + 0.22f, 0.05f, z * 0.25f + 0.22f});
                index.insert(next, b);
                ref.set(next, b);
            }
        const auto past = std::chrono::steady_clock::now() - std::chrono::seconds(1);
        // Counts the calls to build(), the finishing one included: it starts at 1 and grows with
        // each call that reports unfinished work.
        int steps = 1;
        while (!index.build(past)) {
            ++steps;
            if (changeHalfWay && steps == 3) {
                // Tiles are 0.22 wide every 0.25, so there is a gap from x = 5.22 to 5.25. This
                // sliver fits into it and stays lower than the tiles, well within the board's
                // bounds.
                const OrientedBox b = OrientedBox::fromMinMax({5.23f, 0.0f, 5.0f}, {5.24f, 0.04f, 5.1f});
                index.insert(next, b);
                ref.set(next, b);
                ++next;
            }
            // A build that never reports itself done fails here instead of looping forever.
            ASSERT_LT(steps, 100);
        }
        EXPECT_GT(steps, 2);
        EXPECT_EQ(index.stats().rebuilds, 1u) << "the box half-way lies in a gap of the grid built";
        EXPECT_EQ(index.size(), ref.boxes.size());
        RandomScene scene(3);
        expectAllRaysMatch(index, ref, scene, 9.0f, 300);
        for (int i = 0; i < 200; ++i) {
            const glm::vec3 from(scene.uniform(0.0f, 16.0f), 2.0f, scene.uniform(0.0f, 16.0f));
            expectSameHit(index, ref, Ray{from, {0.0f, -1.0f, 0.0f}, kInf});
        }
    }
}

TEST(BoxIndex, AnyIdsFromSmallToHugeAreKeptApartAndFound) {
    // Dense small ids next to scattered huge ones: each is found, moved and removed as itself.
    RandomScene scene(9);
    BoxIndex index;
    Reference ref;
    std::vector<BoxIndex::Id> ids;
    for (BoxIndex::Id i = 0; i < 600; ++i) ids.push_back(i);
    // Gives scattered ids from 0x80000001 up to 0xffffffff, the highest one for i = 0, so none can
    // meet the small ids 0 to 599.
    for (BoxIndex::Id i = 0; i < 600; ++i) ids.push_back(0xffffffffu - i * 2654435761u % 0x7fffffffu);
    for (const BoxIndex::Id id : ids) {
        const OrientedBox b = scene.box(20.0f);
        index.insert(id, b);
        ref.set(id, b);
    }
    EXPECT_EQ(index.size(), ref.boxes.size());
    expectAllRaysMatch(index, ref, scene, 20.0f, 400);
    for (std::size_t i = 0; i < ids.size(); i += 3) {
        OrientedBox moved = scene.box(20.0f);
        EXPECT_TRUE(index.update(ids[i], moved));
        ref.set(ids[i], moved);
    }
    // Removes positions 1, 5, 9 up to 1197, which takes 300 ids from both groups. Positions 0 and
    // 1199 are not among them, and both must still be found below.
    for (std::size_t i = 1; i < ids.size(); i += 4) {
        EXPECT_TRUE(index.remove(ids[i]));
        EXPECT_FALSE(index.contains(ids[i]));
        ref.erase(ids[i]);
    }
    EXPECT_TRUE(index.contains(ids[0]));
    EXPECT_TRUE(index.contains(ids[ids.size() - 1]));
    EXPECT_EQ(index.size(), ref.boxes.size());
    expectAllRaysMatch(index, ref, scene, 20.0f, 400);
}

TEST(BoxIndex, DriftingBoxRebuildsRarely) {
    BoxIndex index;
    for (BoxIndex::Id id = 0; id < 400; ++id)
        index.insert(id, OrientedBox::fromMinMax({float(id % 20), 0, float(id / 20)},
                                                 {float(id % 20) + 0.9f, 0.2f, float(id / 20) + 0.9f}));
    index.build();
    const std::size_t before = index.stats().rebuilds;
    // The drifting box reaches from 0.5 to 0.7 in height and the board ends at 0.2, so it is the
    // nearest hit even while it is still above other tiles.
    glm::vec3 p(10.0f, 0.5f, 10.0f);
    for (int frame = 0; frame < 2000; ++frame) {
        p.x += 0.25f;
        index.update(7, OrientedBox::fromMinMax(p, p + glm::vec3(0.9f, 0.2f, 0.9f)));
        const auto hit = index.raycast(p + glm::vec3(0.45f, 5.0f, 0.45f), {0, -1, 0}, 10.0f);
        ASSERT_TRUE(hit);
        ASSERT_EQ(hit->id, 7u);
    }
    // 500 units of travel from a 20-unit board: the bounds grow geometrically.
    EXPECT_LE(index.stats().rebuilds - before, 20u);
}

TEST(BoxIndex, RayFromInsideHitsAtDistanceZero) {
    BoxIndex index;
    index.insert(3, OrientedBox::fromMinMax({-1, -1, -1}, {1, 1, 1}));
    index.insert(4, OrientedBox::fromMinMax({-3, -1, -1}, {-2, 1, 1}));
    // The ray starts inside box 3, and box 4 lies further along it, 2.5 units away.
    const auto hit = index.raycast({0.5f, 0.25f, 0.0f}, {-2.0f, 0.0f, 0.0f}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->id, 3u);
    EXPECT_EQ(hit->distance, 0.0f);
    EXPECT_EQ(hit->point, glm::vec3(0.5f, 0.25f, 0.0f));
    // The expected normal faces back along the ray: it travels towards -x, so the normal is +x.
    EXPECT_EQ(hit->normal, glm::vec3(1, 0, 0));
    // A zero cut-off still reports the box the ray starts in.
    EXPECT_TRUE(index.raycast({0.5f, 0.25f, 0.0f}, {0, 1, 0}, 0.0f));
}

TEST(BoxIndex, DegenerateInputsNeverHit) {
    BoxIndex index;
    EXPECT_FALSE(index.raycast({0, 5, 0}, {0, -1, 0}, kInf)); // empty
    // The plate's top is at y = 0, 5 below the start, so an ordinary downward ray would hit it.
    // Each miss below comes from the ray itself: a zero, NaN or infinite part, a cut-off that is
    // negative or NaN, or a direction pointing away.
    index.insert(1, OrientedBox::fromMinMax({-100, -1, -100}, {100, 0, 100}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        glm::vec3 origin;
        glm::vec3 dir;
        float maxDistance;
    } cases[] = {
        {{0, 5, 0}, {0, 0, 0}, 10.0f},    {{0, 5, 0}, {0, nan, 0}, 10.0f},   {{0, 5, 0}, {0, -kInf, 0}, 10.0f},
        {{0, nan, 0}, {0, -1, 0}, 10.0f}, {{kInf, 5, 0}, {0, -1, 0}, 10.0f}, {{0, 5, 0}, {0, -1, 0}, -1.0f},
        {{0, 5, 0}, {0, -1, 0}, nan},     {{0, 5, 0}, {0, 1, 0}, kInf},
    };
    for (const auto& c : cases) EXPECT_FALSE(index.raycast(c.origin, c.dir, c.maxDistance));
    // Tiny and huge but finite directions are fine.
    EXPECT_TRUE(index.raycast({0, 5, 0}, {0, -1e-30f, 0}, kInf));
    // Squared, these components overflow a float. Scaled by the largest one, the ray points almost
    // straight down, with x only about 3e-9 of y.
    EXPECT_TRUE(index.raycast({0, 5, 0}, {1e30f, -3e38f, 0}, kInf));
}

TEST(BoxIndex, InvalidBoxIsKeptButNeverHit) {
    BoxIndex index;
    index.insert(1, OrientedBox::fromMinMax({-1, -1, -1}, {1, 1, 1}));
    OrientedBox bad;
    bad.center = {0, std::numeric_limits<float>::quiet_NaN(), 5};
    index.insert(2, bad);
    EXPECT_TRUE(index.contains(2));
    // Box 1 is on this ray too, at distance 9, so there is a hit to read the id from, and the box
    // with the NaN centre must not have taken its place.
    EXPECT_FALSE(index.raycast({0, 0, 10}, {0, 0, -1}, kInf)->id == 2u);
    // Now box 2 is valid. Its near face is at z = 6, 4 from the start, so it comes ahead of box 1.
    index.update(2, OrientedBox::fromMinMax({-1, -1, 4}, {1, 1, 6}));
    EXPECT_EQ(index.raycast({0, 0, 10}, {0, 0, -1}, kInf)->id, 2u);
}

TEST(BoxIndex, HugeBoxIsHitWithoutFloodingTheGrid) {
    BoxIndex index;
    BoxIndex::Id id = 0;
    for (int z = 0; z < 40; ++z)
        for (int x = 0; x < 40; ++x) index.insert(id++, OrientedBox::fromMinMax({x, 0, z}, {x + 0.9f, 0.2f, z + 0.9f}));
    index.insert(5000, OrientedBox::fromMinMax({-500, -2, -500}, {500, -1, 500}));
    // x = 0.95 is in the gap between 0.9 and 1, so the ray falls through to the plate, whose top
    // at y = -1 is 6 below the start.
    const auto hit = index.raycast({0.95f, 5.0f, 0.5f}, {0, -1, 0}, kInf);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->id, 5000u);
    EXPECT_FLOAT_EQ(hit->distance, 6.0f);
    EXPECT_EQ(index.raycast({0.5f, 5.0f, 0.5f}, {0, -1, 0}, kInf)->id, 0u);
    // The plate alone counts as oversize; the limit that follows allows four entries for each of
    // the 1600 tiles, 6400 in all.
    EXPECT_EQ(index.stats().oversize, 1u);
    EXPECT_LT(index.stats().entries, 4u * 1600u);
}

TEST(OrientedBox, IntersectFacesAndCutOffs) {
    OrientedBox cube = OrientedBox::fromMinMax({-1, -1, -1}, {1, 1, 1});
    OrientedBox turned = cube;
    turned.rotation = glm::angleAxis(glm::quarter_pi<float>(), glm::vec3(0, 1, 0));
    // Turned by 45°, the cube reaches √2 along x with its edge, so a ray from x = 5 meets it after
    // 5 - 1.414, about 3.586. It covers only |x| + |z| up to 1.414, which leaves (1.2, 1.2)
    // outside although the bounding box contains it.
    const float diag = std::sqrt(2.0f);
    const struct {
        // Points at one of the two boxes above, which is also how the loop tells the turned cases
        // apart.
        const OrientedBox* box;
        glm::vec3 origin;
        glm::vec3 dir;
        float maxDistance;
        bool hit;
        float distance;
        glm::vec3 normal;
    } cases[] = {
        {&cube, {5, 0, 0}, {-1, 0, 0}, kInf, true, 4.0f, {1, 0, 0}},
        {&cube, {-5, 0.5f, 0}, {1, 0, 0}, kInf, true, 4.0f, {-1, 0, 0}},
        {&cube, {0, 5, 0}, {0, -1, 0}, kInf, true, 4.0f, {0, 1, 0}},
        {&cube, {0.3f, -5, 0}, {0, 1, 0}, kInf, true, 4.0f, {0, -1, 0}},
        {&cube, {0, 0, 5}, {0, 0, -1}, kInf, true, 4.0f, {0, 0, 1}},
        {&cube, {0, 0, -5}, {0, 0, 1}, kInf, true, 4.0f, {0, 0, -1}},
        {&cube, {0, 5, 0}, {0, -1, 0}, 4.0f, true, 4.0f, {0, 1, 0}}, // cut-off on the face
        {&cube, {0, 5, 0}, {0, -1, 0}, 3.99f, false, 0, {}},
        {&cube, {0, 5, 0}, {0, 1, 0}, kInf, false, 0, {}}, // box behind the ray
        {&cube, {1.5f, 5, 0}, {0, -1, 0}, kInf, false, 0, {}}, // parallel, outside
        {&cube, {1.0f, 5, 0}, {0, -1, 0}, kInf, true, 4.0f, {0, 1, 0}}, // grazing the edge
        {&turned, {5, 0, 0}, {-1, 0, 0}, kInf, true, 5.0f - diag, glm::normalize(glm::vec3(1, 0, 1))},
        {&turned, {1.2f, 5, 1.2f}, {0, -1, 0}, kInf, false, 0, {}}, // inside the AABB only
    };
    for (const auto& c : cases) {
        const auto hit = c.box->intersect(c.origin, glm::normalize(c.dir), c.maxDistance);
        ASSERT_EQ(hit.has_value(), c.hit) << c.origin.x << "," << c.origin.y << "," << c.origin.z;
        // A miss has no distance or normal to compare; the zeros in those rows are only fillers.
        if (!hit) continue;
        EXPECT_NEAR(hit->distance, c.distance, 1e-5f);
        if (c.box == &turned) {
            // The 45° box's corner faces +x: either adjacent face normal is right there.
            EXPECT_NEAR(std::abs(hit->normal.y), 0.0f, 1e-5f);
        } else {
            EXPECT_EQ(hit->normal, c.normal);
        }
    }
}

} // namespace
