// The coin fly once its pool is warm: heap allocations of a grant, split into a part per
// flying coin and a part per grant, counted by this program's operator new.
//
//   build/<dir>/bench/coin_bench
//
// A level-1 board is warmed by one grant of 32 coins flown to the end and by drawing every
// digit on the counter once (so the glyph cache holds them). Then each iteration grants 3, 8
// and 32 coins; each grant is followed by the frames of the longest flight, and those frames
// are then run again with no grant. A grant's allocations are those of the grant call and its
// frames minus those of the frames without it. Counters:
//   allocs_per_coin   slope of a grant's allocations over its coins (least squares over 3, 8, 32)
//   allocs_per_grant  the part of a grant that does not depend on its size (the intercept);
//                     it includes the preference store's save of the grant
//   allocs_grant_N    a grant of N coins
//   allocs_per_frame  an idle board frame (no grant)
// With label=0 the counter label is left out, which isolates the flight from the text
// engine's re-layout of the label as each coin lands.
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/app/HeadlessRunner.h"
#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/UiSystem.h"
#include "game/effects/CoinManager.h"
#include "game/levels/UI.h"
#include "game/scenes/BoardScene.h"
#include "game/scenes/SceneTable.h"

namespace {
std::atomic<long long> allocations{0};
}

// These replace the program's global allocation functions, so every new and delete pairs up
// here; the compiler cannot see that through the inlined library calls.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);

    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

constexpr std::array<int, 3> kGrants{3, 8, 32};

void BM_CoinFlyWarmPool(benchmark::State& state) {
    const bool label = state.range(0) != 0;
    engine::Prefs::install(std::make_unique<engine::PrefStore>(":memory:"));
    engine::HeadlessRunner run;
    engine::UiSystem::current().setScreenSizeOverride({720, 1280});
    game::SceneTable::registerAll();
    if (!run.loadScene("level1")) {
        state.SkipWithError("no level1");
        return;
    }
    run.step(3);
    game::CoinManager* manager = game::CoinManager::Instance();
    if (!label) manager->coinsText = nullptr;
    engine::RectTransform* from = engine::find("Canvas")->getComponent<game::UI>()->coinStartPos.get();
    const int most = kGrants.back();
    const float flight = manager->animationDuration + manager->delayBetweenCoins * static_cast<float>(most) + 0.2f;
    const int frames = static_cast<int>(flight * 60.0f) + 1;
    manager->PlayFlyCoin(most, from);
    run.step(frames);
    manager->SetCoinsText(1234567890);
    run.step(1);

    std::array<long long, kGrants.size()> net{};
    long long idle = 0, rounds = 0;
    for (auto _ : state) {
        for (size_t g = 0; g < kGrants.size(); ++g) {
            const long long a0 = allocations.load();
            manager->PlayFlyCoin(kGrants[g], from);
            run.step(frames);
            const long long a1 = allocations.load();
            run.step(frames);
            const long long a2 = allocations.load();
            net[g] += (a1 - a0) - (a2 - a1);
            idle += a2 - a1;
        }
        ++rounds;
    }
    // Least squares line through (coins, allocations of a grant).
    double mx = 0, my = 0;
    for (size_t g = 0; g < kGrants.size(); ++g) {
        mx += kGrants[g];
        my += static_cast<double>(net[g]) / static_cast<double>(rounds);
    }
    mx /= kGrants.size();
    my /= kGrants.size();
    double sxy = 0, sxx = 0;
    for (size_t g = 0; g < kGrants.size(); ++g) {
        const double dx = kGrants[g] - mx;
        sxy += dx * (static_cast<double>(net[g]) / static_cast<double>(rounds) - my);
        sxx += dx * dx;
    }
    const double slope = sxy / sxx;
    state.counters["allocs_per_coin"] = slope;
    state.counters["allocs_per_grant"] = my - slope * mx;
    for (size_t g = 0; g < kGrants.size(); ++g)
        state.counters["allocs_grant_" + std::to_string(kGrants[g])] =
            static_cast<double>(net[g]) / static_cast<double>(rounds);
    state.counters["allocs_per_frame"] =
        static_cast<double>(idle) / static_cast<double>(rounds * kGrants.size() * static_cast<size_t>(frames));
    state.counters["pool"] = manager->coinPool.size();
}

} // namespace

BENCHMARK(BM_CoinFlyWarmPool)->Arg(1)->Arg(0)->ArgName("label")->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
