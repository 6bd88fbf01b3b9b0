// Board progress: what keeping the painting costs a painting frame, what a preference save
// waits for while the painting is written, how long a half-painted level 30 takes to open
// again, and a long run of kills of a painting process.
// Run: build/release/bench/progress_bench   (files go to $TMPDIR, on the disk by default)
//
// Figures, as ratios in one run:
//  - BM_Commit/<mode>: the frame thread's time for one painting frame's gems (one to three),
//    frames 16.7 ms apart as in the game. mode 0 is the game's: handed over to the store's
//    writer thread. mode 1 the same transaction (write-ahead log, no sync per commit) on the
//    frame thread, as the store did before it had a writer; 2 that with a sync per commit
//    (synchronous=FULL); 3 one transaction per gem with a sync each: the naive ways.
//    p99_us, p999_us and max_us are the slowest frames.
//  - BM_PaintingFrame/<keep>: a whole headless frame of level 30 that sets one gem, with the
//    progress kept (1) or not (0), frames 16.7 ms apart.
//  - BM_PrefsSave/<writer>: a preference save (one changed key, a sync) in the same file, with
//    the board's writer idle (0), writing a frame's transaction every millisecond (1: sixteen
//    times the game's rate), or started while the writer is inside a transaction that it
//    holds for 300 µs (2); "failed" counts saves that failed.
//  - BM_OpenLevel30/<half>: building and starting level 30, fresh (0) or half painted (1),
//    the store opened anew each time (the game opens it once a session: BM_OpenStore).
//  - BM_KillWhilePainting: a child paints level 1 and is killed at a random instant, or (every
//    other time) while its writer is inside a transaction; the reopened record must hold every
//    acknowledged gem and lose at most the last hand-over and the running frame ("bad" must
//    stay 0).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/app/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/ProgressStore.h"
#include "game/board/raycastingtoboard.h"
#include "game/levels/BoardProgress.h"
#include "game/scenes/BoardScene.h"
#include "game/scenes/SceneTable.h"
#include "tests/support/ProgressPainter.h"

namespace fs = std::filesystem;
using engine::ProgressStore;
using game::BoardProgress;

namespace {

fs::path scratch(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("gm-progress-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::path file = dir / name;
    for (const char* s : {"", "-wal", "-shm"}) fs::remove(file.string() + s);
    return file;
}

void registerOnce() {
    static const bool done = [] {
        engine::Log::setVerbose(false);
        game::SceneTable::registerAll();
        return true;
    }();
    (void)done;
}

void reportSlowest(benchmark::State& state, std::vector<double>& us) {
    if (us.empty()) return;
    double sum = 0;
    for (double u : us) sum += u;
    state.counters["mean_us"] = sum / static_cast<double>(us.size());
    std::sort(us.begin(), us.end());
    state.counters["p99_us"] = us[us.size() * 99 / 100];
    state.counters["p999_us"] = us[us.size() * 999 / 1000];
    state.counters["max_us"] = us.back();
}

constexpr auto kFrame = std::chrono::microseconds(16667);

/// Sleeps to the start of the next frame of a 60 Hz clock.
void waitForNextFrame(std::chrono::steady_clock::time_point& next) {
    next += kFrame;
    std::this_thread::sleep_until(next);
}

/// The store's transaction of one frame on a connection of the caller's (the ways without a
/// writer thread): the record's head, then its steps, one transaction per `perGem` gems.
void commitOnThisThread(sqlite3* db, const std::vector<ProgressStore::Step>& steps, long long& seq, bool perGem) {
    const size_t transactions = perGem ? steps.size() : 1;
    for (size_t t = 0; t < transactions; ++t) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "UPDATE board_progress SET current = 1, finished = 0 WHERE id = 1", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO board_progress_steps (record, seq, tile, number, current) "
                           "VALUES (1, ?1, ?2, 1, 1)",
                           -1, &st, nullptr);
        const size_t from = perGem ? t : 0, to = perGem ? t + 1 : steps.size();
        for (size_t i = from; i < to; ++i) {
            sqlite3_reset(st);
            sqlite3_bind_int64(st, 1, seq++);
            sqlite3_bind_int(st, 2, steps[i].tile);
            sqlite3_step(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
}

void BM_Commit(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    const fs::path file = scratch("commit.db");
    std::unique_ptr<ProgressStore> store = std::make_unique<ProgressStore>(file);
    store->commit("level30", "fp", {}, 1, false);
    store->flush();
    sqlite3* db = nullptr;
    if (mode >= 1) {
        store.reset(); // the tables and the record stay
        sqlite3_open(file.string().c_str(), &db);
        sqlite3_exec(db,
                     mode == 1 ? "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0" : "PRAGMA synchronous=FULL",
                     nullptr, nullptr, nullptr);
    }
    std::mt19937 random(1);
    std::vector<double> us;
    int tile = 0;
    long long seq = 0;
    auto next = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const int gems = 1 + static_cast<int>(random() % 3);
        std::vector<ProgressStore::Step> steps;
        for (int i = 0; i < gems; ++i) steps.push_back({tile++, 1, 1});
        const auto t0 = std::chrono::steady_clock::now();
        if (mode == 0) store->commit("level30", "fp", steps, 1, false);
        else commitOnThisThread(db, steps, seq, mode == 3);
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        state.PauseTiming();
        waitForNextFrame(next);
        state.ResumeTiming();
    }
    if (store) {
        store->flush();
        state.counters["acknowledged"] = static_cast<double>(store->acknowledged());
    }
    if (db) sqlite3_close(db);
    reportSlowest(state, us);
}
BENCHMARK(BM_Commit)->Arg(0)->Arg(1)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Commit)->Arg(2)->Arg(3)->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_PaintingFrame(benchmark::State& state) {
    const bool keep = state.range(0) != 0;
    registerOnce();
    engine::Prefs::install(std::make_unique<engine::PrefStore>(":memory:"));
    BoardProgress::install(std::make_unique<ProgressStore>(scratch("frame.db")));
    engine::HeadlessRunner run;
    run.loadScene("level30");
    run.step(1);
    if (!keep)
        if (engine::GameObject* o = engine::find(BoardProgress::kObjectName)) o->setActive(false);
    std::mt19937 random(3);
    std::vector<double> us;
    auto next = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (progress_test::placeOne(random) < 0) {
            state.SkipWithError("the board is full");
            break;
        }
        run.step(1);
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        state.PauseTiming();
        waitForNextFrame(next);
        state.ResumeTiming();
    }
    reportSlowest(state, us);
    BoardProgress::install(nullptr);
}
BENCHMARK(BM_PaintingFrame)->Arg(0)->Arg(1)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_PrefsSave(benchmark::State& state) {
    const int writer = static_cast<int>(state.range(0));
    const fs::path file = scratch("prefs.db");
    engine::PrefStore prefs(file);
    ProgressStore store(file);
    std::atomic<bool> stop{false}, inside{false};
    std::thread painter;
    if (writer == 1)
        painter = std::thread([&] {
            int tile = 0;
            auto next = std::chrono::steady_clock::now();
            while (!stop) {
                store.commit("level30", "fp", {{tile, 1, 1}, {tile + 1, 1, 1}}, 1, false);
                tile += 2;
                std::this_thread::sleep_until(next += std::chrono::milliseconds(1));
            }
        });
    if (writer == 2)
        store.setBeforeCommit([&](ProgressStore::Ticket) {
            inside = true;
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        });
    std::vector<double> us;
    int failed = 0, value = 0, tile = 0;
    for (auto _ : state) {
        prefs.setInt("coins", ++value);
        if (writer == 2) {
            state.PauseTiming();
            inside = false;
            store.commit("level30", "fp", {{tile, 1, 1}}, 1, false);
            ++tile;
            while (!inside) std::this_thread::yield();
            state.ResumeTiming();
        }
        const auto t0 = std::chrono::steady_clock::now();
        if (!prefs.save()) ++failed;
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    stop = true;
    if (painter.joinable()) painter.join();
    store.flush();
    state.counters["failed"] = failed;
    state.counters["board_commits"] = static_cast<double>(store.acknowledged());
    reportSlowest(state, us);
}
BENCHMARK(BM_PrefsSave)->Arg(0)->Arg(1)->Arg(2)->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_OpenLevel30(benchmark::State& state) {
    const bool half = state.range(0) != 0;
    registerOnce();
    const fs::path file = scratch("open.db");
    engine::Prefs::install(std::make_unique<engine::PrefStore>(":memory:"));
    if (half) {
        BoardProgress::install(std::make_unique<ProgressStore>(file));
        engine::HeadlessRunner run;
        run.loadScene("level30");
        run.step(1);
        std::mt19937 random(5);
        game::raycastingtoboard* tip = game::raycastingtoboard::inScene();
        int total = 0;
        for (int k = 0; k < tip->large; ++k) total += (*tip->highestnumberonboard)[static_cast<size_t>(k)];
        for (int i = 0; i < total / 2; ++i) progress_test::placeOne(random);
        run.step(1);
        state.counters["gems"] = static_cast<double>(tip->pineddiamondList.size());
        BoardProgress::install(nullptr);
    }
    const fs::path use = half ? file : scratch("fresh.db"); // made once: the file's creation is not timed
    { ProgressStore make(use); }
    for (auto _ : state) {
        BoardProgress::install(std::make_unique<ProgressStore>(use));
        engine::HeadlessRunner run;
        run.loadScene("level30");
        run.step(1); // the starts: the board's set-up, then the restore
        benchmark::DoNotOptimize(game::raycastingtoboard::inScene());
        state.PauseTiming();
        BoardProgress::install(nullptr);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenLevel30)->Arg(0)->Arg(1)->Iterations(40)->Unit(benchmark::kMillisecond);

void BM_OpenStore(benchmark::State& state) {
    const fs::path file = scratch("store.db");
    { ProgressStore make(file); }
    for (auto _ : state) {
        auto store = std::make_unique<ProgressStore>(file);
        benchmark::DoNotOptimize(store.get());
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenStore)->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_KillWhilePainting(benchmark::State& state) {
    registerOnce();
    const fs::path file = scratch("kill.db");
    std::mt19937 rng(99);
    std::vector<int> stored;
    int bad = 0, kills = 0, midCommit = 0, round = 0;
    BoardProgress::install(nullptr);
    for (auto _ : state) {
        const long long stopAt = round++ % 2 == 1 ? 1 + static_cast<long long>(rng() % 12) : 0;
        const int sleepUs = static_cast<int>(rng() % 4000);
        const progress_test::KillRound kill =
            progress_test::killWhilePainting(file, "level1", rng(), stopAt, sleepUs, stored);
        ++kills;
        if (!kill.error.empty()) {
            ++bad;
            std::fprintf(stderr, "kill %d: %s\n", kills, kill.error.c_str());
        }
        if (kill.killedMidCommit) ++midCommit;
        stored = kill.stored;
        if (kill.finished) {
            ProgressStore(file).erase("level1");
            stored.clear();
        }
    }
    state.counters["kills"] = kills;
    state.counters["mid_commit"] = midCommit;
    state.counters["bad"] = bad;
}
BENCHMARK(BM_KillWhilePainting)->Iterations(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
