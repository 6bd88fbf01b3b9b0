// The coin fly once its pool is warm: heap allocations per flying coin (counted by this
// program's operator new), against the same frames with no grant, and the time of a grant.
//
//   build/<dir>/bench/coin_bench
//
// Counters: allocs_per_coin is (allocations of a grant of N coins and every frame until the
// last has landed − allocations of as many frames with no grant) / N; it includes the store's
// save of the grant (once per grant). With label=0 the counter label is left out, which
// isolates the flight from the text engine's re-layout of the label as each coin lands.
#include <benchmark/benchmark.h>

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

void BM_CoinFlyWarmPool(benchmark::State& state) {
    const int coins = static_cast<int>(state.range(0));
    const bool label = state.range(1) != 0;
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
    const float flight = manager->animationDuration + manager->delayBetweenCoins * static_cast<float>(coins) + 0.2f;
    const int frames = static_cast<int>(flight * 60.0f) + 1;
    // Warm the pool (and the animations) with a grant as big.
    manager->PlayFlyCoin(coins, from);
    run.step(frames);

    long long withGrant = 0, without = 0, rounds = 0;
    for (auto _ : state) {
        long long a0 = allocations.load();
        manager->PlayFlyCoin(coins, from);
        run.step(frames);
        long long a1 = allocations.load();
        run.step(frames);
        long long a2 = allocations.load();
        withGrant += a1 - a0;
        without += a2 - a1;
        ++rounds;
    }
    state.counters["allocs_per_coin"] =
        static_cast<double>(withGrant - without) / static_cast<double>(rounds * coins);
    state.counters["allocs_per_grant"] = static_cast<double>(withGrant) / static_cast<double>(rounds);
    state.counters["allocs_idle_frames"] = static_cast<double>(without) / static_cast<double>(rounds);
    state.counters["pool"] = manager->coinPool.size();
}

} // namespace

BENCHMARK(BM_CoinFlyWarmPool)
    ->ArgsProduct({{3, 8, 32}, {1, 0}})
    ->ArgNames({"coins", "label"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

BENCHMARK_MAIN();
