// Synthesis time of the sound bank, which the game makes at start-up (budget: well under
// 100 ms), by part; and the partial synthesiser against a plain per-sample sin/exp
// reference on the same piano-like note.
//
//   build/<dir>/bench/audio_bench --benchmark_min_time=1
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "game/audio/ClickSets.h"
#include "game/audio/InterfaceSounds.h"
#include "game/audio/MusicLoop.h"
#include "game/audio/SoundBank.h"
#include "game/audio/Tone.h"

namespace {

using Clock = std::chrono::steady_clock;

// Callers read the clock right before the work and call this right after it, so only what lies
// between the two is counted.
double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

void BM_SynthesiseBank(benchmark::State& state) {
    // `total` grows over all iterations, while `audio` is reset in each one and ends as the length
    // of a single bank.
    double total = 0, audio = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        auto bank = game::SoundBank::synthesise();
        total += seconds(start);
        benchmark::DoNotOptimize(bank.data());
        audio = 0;
        // Runs after `total` has been updated, so adding up the lengths stays out of both
        // counters, though not out of the benchmark's own time.
        for (const auto& clip : bank) audio += clip->length();
    }
    // Share of the 100 ms start-up budget, and seconds of sound made per second of work.
    state.counters["of_100ms_budget"] = benchmark::Counter(total / 0.1, benchmark::Counter::kAvgIterations);
    // `audio` covers one bank and `total` every iteration, hence the multiplication: 20 s of
    // sound, 10 iterations and 0.5 s of work give 400.
    state.counters["audio_per_cpu_s"] = benchmark::Counter(audio * static_cast<double>(state.iterations()) / total);
}
BENCHMARK(BM_SynthesiseBank)->Unit(benchmark::kMillisecond);

void BM_Music(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(game::MusicLoop::render(game::SoundBank::kMusicRate).samples().data());
}
BENCHMARK(BM_Music)->Unit(benchmark::kMillisecond);

void BM_InterfaceSounds(benchmark::State& state) {
    const int rate = game::SoundBank::kSampleRate;
    // One iteration renders all six sounds, so the reported time is their sum.
    for (auto _ : state) {
        benchmark::DoNotOptimize(game::InterfaceSounds::gemClick(rate).samples().data());
        benchmark::DoNotOptimize(game::InterfaceSounds::button(rate).samples().data());
        benchmark::DoNotOptimize(game::InterfaceSounds::close(rate).samples().data());
        benchmark::DoNotOptimize(game::InterfaceSounds::fanfare(rate).samples().data());
        benchmark::DoNotOptimize(game::InterfaceSounds::chime(rate).samples().data());
        benchmark::DoNotOptimize(game::InterfaceSounds::coin(rate).samples().data());
    }
}
BENCHMARK(BM_InterfaceSounds)->Unit(benchmark::kMillisecond);

void BM_ClickSet(benchmark::State& state) {
    // The argument is an index into names(), so the range registered below must stay within that
    // list.
    const std::string_view set = game::ClickSets::names()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(std::string(set));
    for (auto _ : state)
        for (int n = 1; n <= game::ClickSets::kVariants; ++n)
            benchmark::DoNotOptimize(game::ClickSets::render(set, n, game::SoundBank::kSampleRate).samples().data());
}
// Both ends are included: seven runs, one for each index from 0 to 6.
BENCHMARK(BM_ClickSet)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

// Reference: every partial evaluated per sample with std::sin and std::exp.
void naivePartials(std::vector<float>& out, int rate, const std::vector<game::Tone::Partial>& partials) {
    constexpr double kTwoPi = 6.283185307179586;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        double sum = 0;
        // `decay` is the time in seconds for a partial to fall to 1/e: amplitude 0.5 with decay
        // 0.5 is down to about 0.18 at t = 0.5.
        for (const auto& p : partials) sum += p.amp * std::exp(-t / p.decay) * std::sin(kTwoPi * p.freq * t + p.phase);
        out[i] += static_cast<float>(sum);
    }
}

void BM_PartialsAgainstNaive(benchmark::State& state) {
    const int rate = game::SoundBank::kSampleRate;
    std::vector<game::Tone::Partial> partials;
    // Higher harmonics are weaker and die sooner: k = 2 gives 1046.5 Hz, amplitude 0.5, decay 0.5
    // s and phase 0.6.
    for (int k = 1; k <= 12; ++k) partials.push_back({523.25 * k, 1.0f / static_cast<float>(k), 1.0 / k, 0.3 * k});
    double fast = 0, naive = 0;
    for (auto _ : state) {
        // Made before the clock is read, so that allocating the buffer is not timed.
        game::SynthBuffer a(rate, 1.0);
        auto start = Clock::now();
        game::Tone::addPartials(a, 0.0, partials, 1.0);
        fast += seconds(start);
        benchmark::DoNotOptimize(a.samples().data());

        // Same length as `a` and zero-filled, since naivePartials adds to what the buffer holds;
        // also allocated outside the timed stretch.
        std::vector<float> b(a.size());
        start = Clock::now();
        naivePartials(b, rate, partials);
        naive += seconds(start);
        benchmark::DoNotOptimize(b.data());
    }
    // A ratio of summed times: 3 means the reference took three times as long as addPartials.
    state.counters["naive_over_fast"] = benchmark::Counter(naive / fast);
}
BENCHMARK(BM_PartialsAgainstNaive)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
