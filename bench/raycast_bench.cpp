// One straight-down ray per iteration at a random spot of a flat tile board, as the pen tip
// casts it every frame. Three ways on the same boxes: the engine's grid index, a brute-force
// scan, and Bullet's btCollisionWorld::rayTest over a btDbvtBroadphase (when Bullet is
// available). The pen-path runs cast along the pen's way instead (row by row, 0.1 units
// apart), where successive rays touch neighbouring cells. After the runs, prints ns/ray per
// board size and the ratios measured in this run.
//
//   raycast_bench --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/BoxIndex.h"
#include "engine/physics/RaySlabs.h"

#ifdef GM_HAVE_BULLET
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-variable"
#pragma GCC diagnostic ignored "-Wdeprecated-copy"
#include <btBulletCollisionCommon.h>
#pragma GCC diagnostic pop
#endif

namespace {

// A tile is 1.0 wide on a pitch of 1.05, which leaves a 0.05 gap on its far side in x and z. About
// 9 % of random rays (1 - 1 / 1.05²) therefore fall between tiles, so the runs time misses as well
// as hits.
constexpr float kTile = 1.0f;
constexpr float kHeight = 0.2f;
constexpr float kPitch = 1.05f;
// Rays start at y = 5 and end at y = -5. They meet a tile's top, at y = 0.2, after 4.8 units, well
// inside the length limit.
constexpr float kRayHeight = 5.0f;
constexpr float kRayLength = 10.0f;
constexpr int kRayCount = 8192;
const glm::vec3 kDown(0.0f, -1.0f, 0.0f);

/// A square board of side × side tiles with small gaps, and random pen positions over it.
struct Board {
    int side = 0;
    std::vector<engine::OrientedBox> tiles;
    std::vector<glm::vec3> origins;
    /// The pen's way in the game: row by row across the board, 0.1 units per frame.
    std::vector<glm::vec3> path;

    explicit Board(int s) : side(s) {
        tiles.reserve(std::size_t(s) * std::size_t(s));
        // Tiles are stored row by row, so the tile at column x of row z has position z * side + x.
        // On a 32-wide board, x = 3 and z = 2 give 67. That position is the id all three methods
        // return, which is what makes their answers comparable.
        for (int z = 0; z < s; ++z)
            for (int x = 0; x < s; ++x)
                tiles.push_back(
                    engine::OrientedBox::fromMinMax({float(x) * kPitch, 0.0f, float(z) * kPitch},
                                                    {float(x) * kPitch + kTile, kHeight, float(z) * kPitch + kTile}));
        // The seed depends only on the side, so with the same standard library every run casts the
        // same rays on a board of a given size.
        std::mt19937 rng(20240601u + unsigned(s));
        std::uniform_real_distribution<float> over(0.0f, float(s) * kPitch);
        // The language leaves the order of the two draws open, so x and z may swap between
        // compilers. Both have the same range, and every method reads these stored points, so they
        // still cast identical rays.
        for (int i = 0; i < kRayCount; ++i) origins.emplace_back(over(rng), kRayHeight, over(rng));
        const float width = float(s) * kPitch;
        // z = 0.5 is the middle of the first row of tiles. Adding one pitch per row keeps the pen
        // centred: the next row spans 1.05 to 2.05 and the pen is at 1.55.
        glm::vec3 pen(0.0f, kRayHeight, 0.5f);
        for (int i = 0; i < kRayCount; ++i) {
            path.push_back(pen);
            pen.x += 0.1f;
            // At the end of a row the pen returns to x = 0 one row further on, and the remainder
            // wraps it from the last row to the first: with side 32, 33.05 + 1.05 = 34.1 becomes
            // 0.5 modulo 33.6. The 8192 points cover about 24 rows of that board, but only about
            // one and a half of a 512-wide one.
            if (pen.x > width) pen = {0.0f, kRayHeight, std::fmod(pen.z + kPitch, width)};
        }
    }
};

// Builds a board on first request and keeps it until the program ends, so the references stay
// valid and all the methods share the same tiles and rays.
const Board& board(int side) {
    static std::map<int, std::unique_ptr<Board>> boards;
    auto& b = boards[side];
    if (!b) b = std::make_unique<Board>(side);
    return *b;
}

// Keeps one index per side, filled from the shared board. The inserts come first and build()
// follows once, before any caller gets the index to cast rays through it.
engine::BoxIndex& gridIndex(int side) {
    static std::map<int, std::unique_ptr<engine::BoxIndex>> indexes;
    auto& index = indexes[side];
    if (!index) {
        index = std::make_unique<engine::BoxIndex>();
        const Board& b = board(side);
        for (std::size_t i = 0; i < b.tiles.size(); ++i)
            index->insert(static_cast<engine::BoxIndex::Id>(i), b.tiles[i]);
        index->build();
    }
    return *index;
}

/// Tests every tile: the cost the index saves.
std::optional<std::uint32_t> bruteForce(const Board& b, glm::vec3 origin) {
    std::optional<std::uint32_t> best;
    float bestT = kRayLength;
    for (std::size_t i = 0; i < b.tiles.size(); ++i) {
        const engine::OrientedBox& tile = b.tiles[i];
        float t = 0.0f;
        int axis = 0;
        // Subtracting the centre puts the box at the origin, which is enough only because these
        // tiles are not rotated. The first hit is taken as it comes; a later one must be strictly
        // nearer, so on a tie the lower tile position wins.
        if (engine::raySlabs(origin - tile.center, kDown, tile.halfExtents, bestT, t, axis) && (!best || t < bestT)) {
            bestT = t;
            best = static_cast<std::uint32_t>(i);
        }
    }
    return best;
}

#ifdef GM_HAVE_BULLET
/// The same tiles in a Bullet collision world with a btDbvtBroadphase.
struct BulletBoard {
    // The world keeps pointers to the configuration, dispatcher and broadphase, so they are
    // declared before it and outlive it. The objects are declared last and are destroyed first,
    // which is why the destructor has to detach them.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    // Bullet takes half extents. All tiles are the same size, so one shape serves every object and
    // must live as long as they do.
    btBoxShape shape{btVector3(kTile * 0.5f, kHeight * 0.5f, kTile * 0.5f)};
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    explicit BulletBoard(const Board& b) {
        objects.reserve(b.tiles.size());
        for (std::size_t i = 0; i < b.tiles.size(); ++i) {
            auto obj = std::make_unique<btCollisionObject>();
            obj->setCollisionShape(&shape);
            btTransform t;
            t.setIdentity();
            const glm::vec3 c = b.tiles[i].center;
            t.setOrigin(btVector3(c.x, c.y, c.z));
            obj->setWorldTransform(t);
            obj->setUserIndex(int(i));
            // Static tiles never pair with each other.
            world.addCollisionObject(obj.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            objects.push_back(std::move(obj));
        }
        // Brings the broadphase boxes up to date and rebalances its trees during setup, so that
        // the timed rays don't pay for it.
        world.updateAabbs();
        broadphase.optimize();
    }
    ~BulletBoard() {
        // The world's own destructor still visits the objects registered with it, and by then the
        // unique_ptrs would have freed them.
        for (auto& obj : objects) world.removeCollisionObject(obj.get());
    }

    std::optional<std::uint32_t> raycast(glm::vec3 origin) {
        const btVector3 from(origin.x, origin.y, origin.z);
        const btVector3 to = from + btVector3(0.0f, -kRayLength, 0.0f);
        // The callback's default filter group is not the static one, so the tiles' mask, which
        // excludes only static objects, still lets rays through.
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        world.rayTest(from, to, cb);
        if (!cb.hasHit()) return std::nullopt;
        return static_cast<std::uint32_t>(cb.m_collisionObject->getUserIndex());
    }
};

BulletBoard& bulletBoard(int side) {
    // One Bullet world at a time: the largest one is big.
    static std::unique_ptr<BulletBoard> current;
    static int currentSide = 0;
    if (!current || currentSide != side) {
        // Frees the old world before the new one is built; a plain assignment would hold both in
        // memory for a while. A reference from an earlier call dangles once another side is
        // requested.
        current.reset();
        current = std::make_unique<BulletBoard>(board(side));
        currentSide = side;
    }
    return *current;
}
#endif

// Returns the smallest side whose square holds at least this many boxes: 1024 gives 32 and 262144
// gives 512. A count that is not a square is rounded up to a full board, so 1000 also gives 32,
// that is 1024 tiles.
int sideOf(std::int64_t boxes) {
    int side = 1;
    while (std::int64_t(side) * side < boxes) ++side;
    return side;
}

int sideFor(const benchmark::State& state) { return sideOf(state.range(0)); }

void raycastIndex(benchmark::State& state) {
    const int side = sideFor(state);
    const Board& b = board(side);
    // Fetched before the loop, so that building the index never counts as ray time.
    engine::BoxIndex& index = gridIndex(side);
    std::size_t i = 0;
    for (auto _ : state) {
        auto hit = index.raycast(b.origins[i++ % kRayCount], kDown, kRayLength);
        benchmark::DoNotOptimize(hit);
    }
}

void raycastIndexPenPath(benchmark::State& state) {
    const int side = sideFor(state);
    const Board& b = board(side);
    engine::BoxIndex& index = gridIndex(side);
    std::size_t i = 0;
    for (auto _ : state) {
        auto hit = index.raycast(b.path[i++ % kRayCount], kDown, kRayLength);
        benchmark::DoNotOptimize(hit);
    }
}

void raycastBruteForce(benchmark::State& state) {
    const Board& b = board(sideFor(state));
    std::size_t i = 0;
    for (auto _ : state) {
        auto hit = bruteForce(b, b.origins[i++ % kRayCount]);
        benchmark::DoNotOptimize(hit);
    }
}

#ifdef GM_HAVE_BULLET
void raycastBullet(benchmark::State& state) {
    const int side = sideFor(state);
    const Board& b = board(side);
    // May build a whole world when the side changes, so it has to stay outside the timed loop.
    BulletBoard& bullet = bulletBoard(side);
    std::size_t i = 0;
    for (auto _ : state) {
        auto hit = bullet.raycast(b.origins[i++ % kRayCount]);
        benchmark::DoNotOptimize(hit);
    }
}

void raycastBulletPenPath(benchmark::State& state) {
    const int side = sideFor(state);
    const Board& b = board(side);
    BulletBoard& bullet = bulletBoard(side);
    std::size_t i = 0;
    for (auto _ : state) {
        auto hit = bullet.raycast(b.path[i++ % kRayCount]);
        benchmark::DoNotOptimize(hit);
    }
}
#endif

// Must stay in ascending order, since growth() compares the first with the last, and must match
// the sizes registered below, since the table looks results up by these numbers.
const std::vector<int> kBoxCounts{1024, 16384, 262144};

/// Before timing anything: all three must find the same tile for the same rays.
bool agree() {
    bool ok = true;
    for (const int count : kBoxCounts) {
        const int side = sideOf(count);
        const Board& b = board(side);
        engine::BoxIndex& index = gridIndex(side);
        int hits = 0;
        int mismatches = 0;
#ifdef GM_HAVE_BULLET
        BulletBoard& bullet = bulletBoard(side);
        int bulletMismatches = 0;
        float bulletWorst = 0.0f;
#endif
        for (int i = 0; i < 500; ++i) {
            const glm::vec3 o = b.origins[std::size_t(i)];
            const auto ours = index.raycast(o, kDown, kRayLength);
            const auto brute = bruteForce(b, o);
            const std::optional<std::uint32_t> oursId = ours ? std::optional<std::uint32_t>(ours->id) : std::nullopt;
            hits += oursId.has_value();
            // Comparing the optionals counts both a hit against a miss and two hits on different
            // tiles.
            mismatches += oursId != brute;
#ifdef GM_HAVE_BULLET
            const auto bh = bullet.raycast(o);
            // A difference means at least one side has a hit, so when Bullet has none, the
            // brute-force tile can be read below.
            if (bh != brute) {
                ++bulletMismatches;
                // How far outside the tile Bullet reported was the ray?
                const engine::OrientedBox& tile = b.tiles[bh ? *bh : *brute];
                // Distance beyond the tile's faces per axis, zero when inside. With a half extent
                // of 0.5, a ray 0.52 from the centre is 0.02 outside. Height is left out because
                // the ray is vertical.
                const glm::vec3 out = glm::max(glm::abs(o - tile.center) - tile.halfExtents, glm::vec3(0.0f));
                bulletWorst = std::max(bulletWorst, std::max(out.x, out.z));
            }
#endif
        }
        const auto st = index.stats();
        std::printf(
            "%7d boxes: grid %dx%dx%d, cells %.3fx%.3fx%.3f, %zu entries; %d/500 rays "
            "hit a tile; index vs brute force: %d differ",
            count, st.dims.x, st.dims.y, st.dims.z, double(st.cellSize.x), double(st.cellSize.y), double(st.cellSize.z),
            st.entries, hits, mismatches);
#ifdef GM_HAVE_BULLET
        std::printf("; Bullet vs brute force: %d differ (rays up to %.4f outside the tile)", bulletMismatches,
                    double(bulletWorst));
#endif
        std::printf("\n");
        // Only the index can fail the check; Bullet's differences are printed but don't stop the
        // run.
        ok = ok && mismatches == 0;
    }
    return ok;
}

/// Console output plus a table of ns/ray and ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            // The reported time is per iteration in the run's own unit. Dividing by the unit's
            // multiplier gives seconds, so 2 ms becomes 2 * 1e9 / 1e3 = 2,000,000 ns. One
            // iteration casts one ray, so this is ns/ray.
            const double ns = run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            // Creates an empty slot even for aggregates that are then ignored, such as the median,
            // which is why nsPerRay() checks for a zero count.
            auto& slot = results_[run.run_name.function_name][run.run_name.args];
            if (run.run_type == Run::RT_Aggregate) {
                // With repetitions, the mean is the figure.
                if (run.aggregate_name == "mean") slot = {ns, 1, true};
            } else if (!slot.fromMean) {
                // Without a mean aggregate, single runs are averaged: 10 and 14 ns give 24 / 2 =
                // 12. Once a mean has been stored, further single runs are ignored.
                slot.sum += ns;
                slot.count += 1;
            }
        }
    }

    // Returns 0 when there is no figure, for example when a filter left the benchmark out or
    // Bullet is not compiled in. Callers treat 0 as missing, not as a time.
    double nsPerRay(const std::string& fn, int count) const {
        const auto f = results_.find(fn);
        if (f == results_.end()) return 0.0;
        const auto a = f->second.find(std::to_string(count));
        if (a == f->second.end() || a->second.count == 0) return 0.0;
        return a->second.sum / a->second.count;
    }

    void printTable() const {
        std::printf("\nRandom board positions: ns/ray (mean over repetitions) and ratios, same run:\n");
        std::printf("%8s %10s %12s %10s %14s %14s\n", "boxes", "index", "brute force", "Bullet", "Bullet/index",
                    "brute/index");
        for (const int count : kBoxCounts) {
            const double ours = nsPerRay("raycastIndex", count);
            const double brute = nsPerRay("raycastBruteForce", count);
            const double bullet = nsPerRay("raycastBullet", count);
            // How many times longer than the index: 200 ns against 50 ns gives 4. It is 0 when
            // either figure is missing, which also avoids dividing by zero.
            auto ratio = [&](double x) { return ours > 0.0 && x > 0.0 ? x / ours : 0.0; };
            std::printf("%8d %10.1f %12.1f %10.1f %14.2f %14.1f\n", count, ours, brute, bullet, ratio(bullet),
                        ratio(brute));
        }
        growth("raycastIndex", "index");
        growth("raycastBullet", "Bullet");
        std::printf("\nPen path (the game's pattern, 0.1 units per ray): ns/ray and ratios:\n");
        std::printf("%8s %10s %10s %14s\n", "boxes", "index", "Bullet", "Bullet/index");
        for (const int count : kBoxCounts) {
            const double ours = nsPerRay("raycastIndexPenPath", count);
            const double bullet = nsPerRay("raycastBulletPenPath", count);
            std::printf("%8d %10.1f %10.1f %14.2f\n", count, ours, bullet,
                        ours > 0.0 && bullet > 0.0 ? bullet / ours : 0.0);
        }
        growth("raycastIndexPenPath", "index");
        growth("raycastBulletPenPath", "Bullet");
    }

    // Shows how the cost grows from the smallest to the largest board, which has 256 times the
    // boxes. A value near 1 means size hardly matters. Prints nothing if either figure is missing.
    void growth(const char* fn, const char* label) const {
        const double small = nsPerRay(fn, kBoxCounts.front());
        const double large = nsPerRay(fn, kBoxCounts.back());
        if (small > 0.0 && large > 0.0)
            std::printf("  %s, %d boxes / %d boxes: %.2f\n", label, kBoxCounts.back(), kBoxCounts.front(),
                        large / small);
    }

private:
    struct Figure {
        double sum = 0.0;
        int count = 0;
        bool fromMean = false;
    };
    std::map<std::string, std::map<std::string, Figure>> results_;
};

} // namespace

// The function names given here are the keys printTable() looks up, so renaming one means changing
// its string there too.
BENCHMARK(raycastIndex)->Arg(1024)->Arg(16384)->Arg(262144);
BENCHMARK(raycastBruteForce)->Arg(1024)->Arg(16384)->Arg(262144);
BENCHMARK(raycastIndexPenPath)->Arg(1024)->Arg(16384)->Arg(262144);
#ifdef GM_HAVE_BULLET
// Bullet's worlds are built one size at a time: keep each size's runs together.
BENCHMARK(raycastBullet)->Arg(1024);
BENCHMARK(raycastBulletPenPath)->Arg(1024);
BENCHMARK(raycastBullet)->Arg(16384);
BENCHMARK(raycastBulletPenPath)->Arg(16384);
BENCHMARK(raycastBullet)->Arg(262144);
BENCHMARK(raycastBulletPenPath)->Arg(262144);
#endif

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Checks every size whatever filter was given. It also builds all the boards and indexes, so
    // the benchmarks find them ready.
    if (!agree()) {
        std::fprintf(stderr, "the index and the brute-force scan disagree\n");
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The reporter collects its figures while the benchmarks run, so the table can only be printed
    // afterwards.
    reporter.printTable();
    benchmark::Shutdown();
    return 0;
}
