// Board progress: what keeping the painting costs a painting frame, how long a half-painted
// level 30 takes to open again, and a long run of kills of a painting process.
// Run: build/release/bench/progress_bench   (files go to $TMPDIR, on the disk by default)
//
// Figures, as ratios in one run:
//  - BM_Commit/<mode>: one painting frame's transaction (one to three gems). mode 0 is the
//    game's (write-ahead log, no sync per commit), 1 a sync per commit (synchronous=FULL),
//    2 one transaction per gem with a sync each: the naive ways. p99_us and max_us are the
//    slowest frames.
//  - BM_PaintingFrame/<keep>: a whole headless frame of level 30 that sets one gem, with the
//    progress kept (1) or not (0).
//  - BM_OpenLevel30/<half>: building and starting level 30, fresh (0) or half painted (1).
//  - BM_KillWhilePainting: a child paints level 1 and is killed at a random instant; the
//    reopened record must hold every acknowledged gem (the counter "lost" must stay 0).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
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
    std::sort(us.begin(), us.end());
    state.counters["p99_us"] = us[us.size() * 99 / 100];
    state.counters["p999_us"] = us[us.size() * 999 / 1000];
    state.counters["max_us"] = us.back();
}

void BM_Commit(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    const fs::path file = scratch("commit.db");
    ProgressStore store(file);
    // The naive ways: a connection of their own that syncs each commit.
    sqlite3* db = nullptr;
    if (mode >= 1) {
        sqlite3_open(file.string().c_str(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    }
    std::mt19937 random(1);
    std::vector<double> us;
    int tile = 0, frames = 0;
    for (auto _ : state) {
        const int gems = 1 + static_cast<int>(random() % 3);
        std::vector<ProgressStore::Step> steps;
        for (int i = 0; i < gems; ++i) steps.push_back({tile++, 1, 1});
        const auto t0 = std::chrono::steady_clock::now();
        if (mode == 0) {
            store.commit("level30", "fp", steps, 1, false);
        } else {
            const int transactions = mode == 1 ? 1 : gems;
            for (int t = 0; t < transactions; ++t) {
                sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
                sqlite3_stmt* st = nullptr;
                sqlite3_prepare_v2(db, "INSERT INTO board_progress_steps (record, seq, tile, number, current) "
                                       "VALUES (1, ?1, ?1, 1, 1)", -1, &st, nullptr);
                const int from = mode == 1 ? 0 : t, to = mode == 1 ? gems : t + 1;
                for (int i = from; i < to; ++i) {
                    sqlite3_reset(st);
                    sqlite3_bind_int(st, 1, steps[static_cast<size_t>(i)].tile);
                    sqlite3_step(st);
                }
                sqlite3_finalize(st);
                sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            }
        }
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        ++frames;
    }
    if (db) sqlite3_close(db);
    state.counters["frames"] = frames;
    reportSlowest(state, us);
}
BENCHMARK(BM_Commit)->Arg(0)->Arg(1)->Arg(2)->Iterations(2000)->Unit(benchmark::kMicrosecond);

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
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (progress_test::placeOne(random) < 0) {
            state.SkipWithError("the board is full");
            break;
        }
        run.step(1);
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    reportSlowest(state, us);
    BoardProgress::install(nullptr);
}
BENCHMARK(BM_PaintingFrame)->Arg(0)->Arg(1)->Iterations(1000)->Unit(benchmark::kMicrosecond);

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

int paintUntilKilled(const fs::path& file, int fd, unsigned seed) {
    engine::Prefs::install(std::make_unique<engine::PrefStore>(":memory:"));
    BoardProgress::install(std::make_unique<ProgressStore>(file));
    engine::HeadlessRunner run;
    if (!run.loadScene("level1")) return 3;
    run.step(1);
    game::raycastingtoboard* tip = game::raycastingtoboard::inScene();
    if (!tip) return 4;
    std::mt19937 random(seed);
    size_t reported = tip->pineddiamondList.size();
    for (;;) {
        const int gems = 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < gems; ++i) progress_test::placeOne(random);
        run.step(1);
        if (BoardProgress::store().hasPending()) return 5;
        for (; reported < tip->pineddiamondList.size(); ++reported) {
            const int tile = tip->pineddiamondList[reported]->transform().parent()->siblingIndex();
            if (write(fd, &tile, sizeof tile) != static_cast<ssize_t>(sizeof tile)) return 6;
        }
        if (tip->count == tip->large) pause();
    }
}

void BM_KillWhilePainting(benchmark::State& state) {
    registerOnce();
    const fs::path file = scratch("kill.db");
    std::mt19937 rng(99);
    std::vector<int> acknowledged;
    int lost = 0, kills = 0, inFlight = 0;
    BoardProgress::install(nullptr);
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) break;
        const unsigned seed = rng();
        std::fflush(stdout);
        pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            _exit(paintUntilKilled(file, fds[1], seed));
        }
        close(fds[1]);
        int tile = 0;
        if (read(fds[0], &tile, sizeof tile) == static_cast<ssize_t>(sizeof tile)) acknowledged.push_back(tile);
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 4000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ++kills;
        while (read(fds[0], &tile, sizeof tile) == static_cast<ssize_t>(sizeof tile)) acknowledged.push_back(tile);
        close(fds[0]);
        ProgressStore store(file);
        auto record = store.load("level1");
        std::vector<int> stored;
        if (record)
            for (const auto& s : record->steps) stored.push_back(s.tile);
        if (stored.size() < acknowledged.size() || !std::equal(acknowledged.begin(), acknowledged.end(), stored.begin()))
            ++lost;
        inFlight += static_cast<int>(stored.size() - std::min(stored.size(), acknowledged.size()));
        acknowledged = stored;
        if (record && record->finished) {
            store.erase("level1");
            acknowledged.clear();
        }
    }
    state.counters["kills"] = kills;
    state.counters["lost"] = lost;
    state.counters["unacknowledged_kept"] = inFlight;
}
BENCHMARK(BM_KillWhilePainting)->Iterations(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
