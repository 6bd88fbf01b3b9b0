// The real game's frames, offscreen at 540 x 960 (Mesa's software renderer here), through
// the program's own --frame-stats, each beside the floor program gm-floor (SDL2 + GLES 3 +
// OpenAL, one textured quad: bench/floor_program.cpp) run in the same benchmark:
// - BM_FirstFrame: launch to the first frame shown of the floor, level 1, the plain start and
//   a 512 x 512 own picture opened directly, unpainted and fully painted;
// - BM_MemoryOverFloor: peak memory of level 1 and of the 512 x 512 board (unpainted, painted)
//   against the floor's;
// - BM_FillInScreenPasses: GPU time at 1080 x 1920 while painting level 30 and the 512 x 512
//   board, and under the sponsor's card, in screen passes (the floor's full-window quad);
// - BM_BoardLoad: a board load (built in slices while frames go on) and the painting that
//   follows, on the largest shipped picture and a synthetic 512 x 512 board registered here;
// - BM_BoardOpen: the synthetic board opened as a level tile opens it (one slice a frame, at the
//   machine's pace), unpainted, half and fully painted.
//
//   build/<dir>/bench/game_frames_bench
//
// Counters: longest_ms (CPU steps plus GPU wait of the longest frame), over_50ms (frames
// longer than 50 ms), draw_calls (most in one frame), first_frame_ms (launch of a separate
// process to its first frame shown; logged_ms is the program's own figure), peak_rss_MB (this
// process so far), and the figures each benchmark's note names.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/ProgressStore.h"
#include "engine/platform/Prefs.h"
#include "engine/text/Font.h"
#include "game/scenes/SceneTable.h"
#include "game/shell/DesktopHost.h"
#include "game/shell/ShellObjects.h"
#include "game/levels/BoardProgress.h"
#include "game/scenes/BoardScene.h"
#include "game/picture/Picture.h"
#include "game/picture/PictureLibrary.h"

namespace {

const char* kLoader = "Bench Loader";
const char* kBench512 = "Bench 512";
std::string loadTarget;

bool loadAsTiles = false; // one slice a frame, as the level select's progress bar loads
int loadFrames = 0; // frames from the load's start to the board's first frame

/// Starts the background load of `loadTarget` on its first frame; as the level select's tiles
/// load, it quits 30 frames after the board has taken over.
class BenchLoader : public engine::Behaviour {
    GM_COMPONENT(BenchLoader)
protected:
    void start() override {
        op_ = engine::SceneManager::loadSceneAsync(loadTarget);
        if (!loadAsTiles || !op_) return;
        op_->maxSlicesPerFrame = 1;
        engine::dontDestroyOnLoad(gameObject());
    }
    void update() override {
        if (!loadAsTiles || !op_) return;
        if (!op_->isDone()) ++loadFrames;
        else if (++after_ == 30) engine::Engine::current().requestQuit();
    }

private:
    engine::AsyncLoadPtr op_;
    int after_ = 0;
};

std::string squareText(int side) {
    std::string text = "title: Bench\n";
    const char symbols[] = "abcdef";
    for (int k = 0; k < 6; ++k)
        text += "colour: " + std::to_string(k + 1) + " " + symbols[k] + " #" + "8040" + std::to_string(k) + "0\n";
    text += "grid:\n";
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) text += symbols[(r / 4 + c / 4) % 6];
        text += "\n";
    }
    return text;
}

std::shared_ptr<game::Picture> squarePicture(int side) {
    auto parsed = game::Picture::parse(squareText(side), "bench");
    return parsed ? std::make_shared<game::Picture>(std::move(*parsed.picture)) : nullptr;
}

/// Keeps `share` of the picture's numbered tiles painted, number after number, as the record
/// of `board` in the progress file of `dir` (none at all for 0).
void storePainting(const std::string& dir, const std::string& board, const game::Picture& picture, double share) {
    engine::ProgressStore store(std::filesystem::path(dir) / game::BoardProgress::kFileName);
    store.erase(board);
    if (share <= 0) return;
    // A tile's index is its place among the numbered tiles, row by row.
    std::vector<std::vector<int>> byNumber(static_cast<size_t>(picture.colourCount()));
    int index = 0;
    for (int row = 0; row < picture.height(); ++row)
        for (int col = 0; col < picture.width(); ++col)
            if (const auto& cell = picture.cell(col, row); cell.isColour())
                byNumber[static_cast<size_t>(cell.colour - 1)].push_back(index++);
    const auto want = static_cast<size_t>(share * index);
    std::vector<engine::ProgressStore::Step> steps;
    for (size_t k = 0; k < byNumber.size(); ++k)
        for (int tile : byNumber[k])
            if (steps.size() < want) steps.push_back({tile, static_cast<int>(k + 1), static_cast<int>(k + 1)});
    store.commit(board, game::BoardProgress::fingerprintOf(picture), steps, steps.empty() ? 1 : steps.back().current,
                 steps.size() == static_cast<size_t>(index));
    store.flush();
}

std::string largestShipped() {
    std::string best;
    int cells = 0;
    for (const auto& e : game::PictureLibrary::all()) {
        auto pic = game::PictureLibrary::load(e.name);
        if (pic && pic.picture->width() * pic.picture->height() > cells) {
            cells = pic.picture->width() * pic.picture->height();
            best = e.name;
        }
    }
    return best;
}

void registerScenes() {
    static bool done = false;
    if (done) return;
    done = true;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    game::SceneTable::registerAll();
    auto big = squarePicture(512);
    engine::SceneManager::registerScene(kBench512, [big](engine::Scene& s) { return game::buildBoardScene(s, *big); });
    engine::SceneManager::registerSimpleScene(
        kLoader, [](engine::Scene&) { engine::GameObject::create("loader")->addComponent<BenchLoader>(); });
}

double peakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

struct Figures {
    double longest = 0;
    int over50 = 0;
    int drawCalls = 0;
    int frames = 0;
};

/// The figures of the frames from `first` on.
Figures readStats(const std::string& path, uint64_t first = 1) {
    Figures f;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        uint64_t frame = 0, triangles = 0;
        double cpu = 0, gpu = 0;
        int calls = 0;
        if (!(s >> frame >> cpu >> gpu >> calls >> triangles) || frame < first) continue;
        ++f.frames;
        f.longest = std::max(f.longest, cpu + gpu);
        if (cpu + gpu > 50.0) ++f.over50;
        f.drawCalls = std::max(f.drawCalls, calls);
    }
    return f;
}

/// Runs the game in this process from the loader scene with its data in `dir`, its frames
/// written to `stats` and `script` played (none when empty); false when it failed.
bool runLoader(const std::string& dir, const std::string& stats, const std::string& script) {
    setenv("GEM_MOSAIC_DATA_DIR", dir.c_str(), 1);
    engine::AppOptions o;
    o.scene = kLoader;
    o.frameStatsPath = stats;
    o.inputScript = script;
    bool ran = false;
    {
        engine::App app(o);
        app.preload([] { engine::Font::systemDefault(); });
        // The program's own start-up: the host and the persistent shell objects.
        app.setStartup([](engine::Engine&) {
            game::DesktopHost::install();
            game::ShellObjects::create();
        });
        ran = app.run() == 0;
        engine::Prefs::shutdown();
    }
    return ran;
}

// Loads `target` in the background from a small scene, then sweeps the pen over it.
void BM_BoardLoad(benchmark::State& state, std::string target) {
    registerScenes();
    if (target.empty()) target = largestShipped();
    loadTarget = target;
    std::string dir = std::string(GM_BENCH_BINARY_DIR) + "/game-frames";
    std::filesystem::create_directories(dir);
    if (target == kBench512) storePainting(dir, target, *squarePicture(512), 0.0);
    std::string file = target;
    for (char& ch : file)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    std::string stats = dir + "/frames-" + file + ".txt", script = dir + "/sweep.txt";
    // Frames at 1/60 s: the load, then drags across the board's middle.
    std::ofstream(script) << "400 drag 120 520 420 520 60\n470 drag 420 560 120 560 60\n560 quit\n";
    Figures f;
    for (auto _ : state) {
        if (!runLoader(dir, stats, script)) state.SkipWithError("the game did not run");
        f = readStats(stats);
    }
    state.counters["longest_ms"] = f.longest;
    state.counters["over_50ms"] = f.over50;
    state.counters["draw_calls"] = f.drawCalls;
    state.counters["frames"] = f.frames;
    state.counters["peak_rss_MB"] = peakRssMb();
}

// Opens the synthetic 512 x 512 board, `painted` of it stored as painted, as a tile of the
// level select opens a board: in the background, one slice of its build a frame, at the
// machine's pace (no script). longest_ms and over_50ms count the load's frames and the
// board's first 30; load_frames is the load's length.
void BM_BoardOpen(benchmark::State& state, double painted) {
    registerScenes();
    loadTarget = kBench512;
    std::string dir = std::string(GM_BENCH_BINARY_DIR) + "/game-frames";
    std::filesystem::create_directories(dir);
    storePainting(dir, kBench512, *squarePicture(512), painted);
    const std::string stats = dir + "/frames-open-512.txt";
    Figures f;
    for (auto _ : state) {
        loadAsTiles = true;
        loadFrames = 0;
        if (!runLoader(dir, stats, "")) state.SkipWithError("the game did not run");
        loadAsTiles = false;
        // The loader's own first frame (the program's start) is not the load's.
        f = readStats(stats, 2);
    }
    state.counters["longest_ms"] = f.longest;
    state.counters["over_50ms"] = f.over50;
    state.counters["load_frames"] = loadFrames;
    state.counters["peak_rss_MB"] = peakRssMb();
}

/// A program run by the shell: what it printed (stdout and stderr) and its peak resident memory.
struct Ran {
    std::string output;
    double peakMb = 0;
    double firstFrameMs = -1; ///< from just before the launch to its "first frame shown" line
    double loggedMs = -1; ///< the program's own figure in that line
};

Ran runProgram(const std::string& command) {
    using Clock = std::chrono::steady_clock;
    Ran ran;
    int out[2];
    if (pipe(out) != 0) return ran;
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], 1);
        dup2(out[1], 2);
        close(out[0]);
        close(out[1]);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string pending;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) {
        pending.append(buf, static_cast<size_t>(n));
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::string line = pending.substr(0, end);
            ran.output += line + "\n";
            if (auto at = line.find("first frame shown "); at != std::string::npos && ran.firstFrameMs < 0) {
                ran.firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                ran.loggedMs = std::atof(line.c_str() + at + 18);
            }
        }
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    if (child > 0 && wait4(child, &status, 0, &usage) == child)
        ran.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return ran;
}

std::string shellQuoted(const std::string& text) { return "'" + text + "'"; }

/// A data folder holding the 512 x 512 own picture "Mine1", `painted` of it stored as painted.
std::string mineFolder(const std::string& name, double painted) {
    std::string dir = std::string(GM_BENCH_BINARY_DIR) + "/game-frames/" + name;
    std::filesystem::create_directories(dir + "/pictures");
    std::ofstream(dir + "/pictures/Mine1.txt") << squareText(512);
    auto parsed = game::Picture::parse(squareText(512), "Mine1");
    if (parsed) storePainting(dir, "Mine1", *parsed.picture, painted);
    return dir;
}

const char* kGameEnv = "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ";

// Memory against the floor: the peak resident memory of the game's process showing a screen
// for 120 frames, against the floor program's (same window, same libraries) in the same run.
// Counters: game_MB, floor_MB, over_floor_MB (game - floor) and times_floor (game / floor).
void BM_MemoryOverFloor(benchmark::State& state, const std::string& scene, double painted) {
    const std::string dir = scene == "Mine1" ? mineFolder(painted > 0 ? "memory-mine-painted" : "memory-mine", painted)
                                             : std::string(GM_BENCH_BINARY_DIR) + "/game-frames/memory";
    std::filesystem::create_directories(dir);
    Ran game, floor;
    for (auto _ : state) {
        game = runProgram(std::string(kGameEnv) + "GEM_MOSAIC_DATA_DIR=" + shellQuoted(dir) + " " +
                          shellQuoted(GM_APP_PATH) + " --frames 120" + (scene.empty() ? "" : " --scene " + scene));
        floor = runProgram(std::string(kGameEnv) + shellQuoted(GM_FLOOR_PATH) + " --frames 120");
    }
    state.counters["game_MB"] = game.peakMb;
    state.counters["floor_MB"] = floor.peakMb;
    state.counters["over_floor_MB"] = game.peakMb - floor.peakMb;
    state.counters["times_floor"] = floor.peakMb > 0 ? game.peakMb / floor.peakMb : 0;
}

/// The mean GPU wait of the drawn frames from `first` to `last` of a --frame-stats file.
double meanGpu(const std::string& path, uint64_t first, uint64_t last) {
    std::ifstream in(path);
    std::string line;
    double sum = 0;
    int n = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        uint64_t frame = 0, triangles = 0;
        double cpu = 0, gpu = 0;
        int calls = 0, drawn = 0;
        if (!(fields >> frame >> cpu >> gpu >> calls >> triangles >> drawn) || frame < first || frame > last || !drawn)
            continue;
        sum += gpu;
        ++n;
    }
    return n ? sum / n : 0;
}

// Fill rate at 1080 x 1920, in screen passes: one full-window textured quad drawn by the floor
// program at the same size, in the same run (screen_pass_ms). gpu_ms is the mean GPU wait of
// the drawn frames while the game paints (level 30, the 512 x 512 own picture) or shows a
// full-window card (the desktop host's sponsor card); passes = gpu_ms / screen_pass_ms.
void BM_FillInScreenPasses(benchmark::State& state, const std::string& what) {
    const std::string base = std::string(GM_BENCH_BINARY_DIR) + "/game-frames/fill";
    std::filesystem::create_directories(base);
    std::string dir = base, scene = what, script = base + "/" + what + ".txt";
    uint64_t first = 40, last = 160;
    if (what == "card") {
        // The preview page's splash button, then the sponsor's card over the whole window for
        // its three seconds.
        scene = "HostAdPreview";
        dir = base + "/card"; // a fresh save: the host shows its card once per save
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::ofstream(script) << "10 down 540 1440\n11 up 540 1440\n170 quit\n";
        first = 20;
        last = 100;
    } else {
        if (what == "Mine1") dir = mineFolder("fill-mine", 0.0);
        std::ofstream(script) << "30 drag 240 1040 840 1040 60\n100 drag 840 1120 240 1120 60\n170 quit\n";
    }
    const std::string stats = base + "/frames-" + what + ".txt";
    double pass = 0, gpu = 0;
    for (auto _ : state) {
        Ran floor =
            runProgram(std::string(kGameEnv) + shellQuoted(GM_FLOOR_PATH) + " --width 1080 --height 1920 --passes 40");
        if (auto at = floor.output.find("screen pass "); at != std::string::npos)
            pass = std::atof(floor.output.c_str() + at + 12);
        runProgram(std::string(kGameEnv) + "GEM_MOSAIC_DATA_DIR=" + shellQuoted(dir) + " " + shellQuoted(GM_APP_PATH) +
                   " --width 1080 --height 1920 --scene " + scene + " --input-script " + shellQuoted(script) +
                   " --frame-stats " + shellQuoted(stats));
        gpu = meanGpu(stats, first, last);
    }
    if (pass <= 0 || gpu <= 0) state.SkipWithError("no figures");
    state.counters["screen_pass_ms"] = pass;
    state.counters["gpu_ms"] = gpu;
    state.counters["passes"] = pass > 0 ? gpu / pass : 0;
}

// Launch of the game's process to its first frame shown: first_frame_ms is read here, from
// just before the launch to the moment the game reports the frame (dynamic loading and
// everything before main() included); logged_ms is the game's own figure, from its static
// start-up. An empty scene is the program's plain start (its start-up scene). "Mine1" is a
// 512 x 512 own picture, `painted` of it stored as painted: a direct open of the biggest board.
void BM_FirstFrame(benchmark::State& state, const std::string& scene, double painted) {
    std::string dir = std::string(GM_BENCH_BINARY_DIR) + "/game-frames/first-frame";
    if (scene == "Mine1") dir = mineFolder(painted > 0 ? "first-frame-mine-painted" : "first-frame-mine", painted);
    std::filesystem::create_directories(dir);
    // The floor program ("floor"), run alike: the least a program on the same libraries takes.
    const std::string command = scene == "floor" ? std::string(kGameEnv) + shellQuoted(GM_FLOOR_PATH)
                                                 : std::string(kGameEnv) + "GEM_MOSAIC_DATA_DIR=" + shellQuoted(dir) +
                                                       " " + shellQuoted(GM_APP_PATH) + " --verbose --frames 3" +
                                                       (scene.empty() ? "" : " --scene " + scene);
    std::vector<double> launched, logged;
    for (auto _ : state) {
        Ran ran = runProgram(command);
        if (ran.firstFrameMs < 0) continue;
        launched.push_back(ran.firstFrameMs);
        logged.push_back(ran.loggedMs);
    }
    if (launched.empty()) {
        state.SkipWithError("the program showed no frame");
        return;
    }
    // The middle run of a noisy machine, and the best.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["first_frame_ms"] = median(launched);
    state.counters["best_ms"] = *std::min_element(launched.begin(), launched.end());
    state.counters["logged_ms"] = median(logged);
}

} // namespace

BENCHMARK_CAPTURE(BM_FirstFrame, floor, std::string("floor"), 0.0)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstFrame, level1, std::string("level1"), 0.0)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstFrame, start_scene, std::string(), 0.0)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstFrame, mine_512x512, std::string("Mine1"), 0.0)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstFrame, mine_512x512_painted, std::string("Mine1"), 1.0)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MemoryOverFloor, level1, std::string("level1"), 0.0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MemoryOverFloor, mine_512x512, std::string("Mine1"), 0.0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MemoryOverFloor, mine_512x512_painted, std::string("Mine1"), 1.0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FillInScreenPasses, level30, std::string("level30"))->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FillInScreenPasses, mine_512x512, std::string("Mine1"))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FillInScreenPasses, sponsor_card, std::string("card"))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BoardLoad, largest_shipped, std::string())->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BoardLoad, synthetic_512x512, std::string(kBench512))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BoardOpen, synthetic_512x512, 0.0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BoardOpen, synthetic_512x512_half_painted, 0.5)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BoardOpen, synthetic_512x512_painted, 1.0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
