// The real game's frames, offscreen at 540 x 960 (Mesa's software renderer here), through
// the program's own --frame-stats: start to the first frame shown, and the longest frame, the
// draw calls and the peak memory of a board load (built in slices while frames go on) and of
// the painting that follows, on the largest shipped picture and on a synthetic 512 x 512
// board registered here for measuring only.
//
//   build/<dir>/bench/game_frames_bench
//
// Counters: longest_ms (CPU steps plus GPU wait of the longest frame), over_50ms (frames
// longer than 50 ms), draw_calls (most in one frame), first_frame_ms (launch of a separate
// process of the game to its first frame shown, level 1 and the plain start; logged_ms is the
// game's own figure), peak_rss_MB (this process so far).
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
#include <vector>

#include "engine/app/App.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Prefs.h"
#include "engine/text/Font.h"
#include "game/scenes/SceneTable.h"
#include "game/shell/DesktopHost.h"
#include "game/shell/ShellObjects.h"
#include "game/scenes/BoardScene.h"
#include "game/scenes/Picture.h"
#include "game/scenes/PictureLibrary.h"

namespace {

const char* kLoader = "Bench Loader";
std::string loadTarget;

/// Starts the background load of `loadTarget` on its first frame.
class BenchLoader : public engine::Behaviour {
    GM_COMPONENT(BenchLoader)
protected:
    void start() override { engine::SceneManager::loadSceneAsync(loadTarget); }
};

std::shared_ptr<game::Picture> squarePicture(int side) {
    std::string text = "title: Bench\n";
    const char symbols[] = "abcdef";
    for (int k = 0; k < 6; ++k) text += "colour: " + std::to_string(k + 1) + " " + symbols[k] + " #" + "8040" + std::to_string(k) + "0\n";
    text += "grid:\n";
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) text += symbols[(r / 4 + c / 4) % 6];
        text += "\n";
    }
    auto parsed = game::Picture::parse(text, "bench");
    return parsed ? std::make_shared<game::Picture>(std::move(*parsed.picture)) : nullptr;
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
    engine::SceneManager::registerScene("Bench 512", [big](engine::Scene& s) { return game::buildBoardScene(s, *big); });
    engine::SceneManager::registerSimpleScene(kLoader, [](engine::Scene&) {
        engine::GameObject::create("loader")->addComponent<BenchLoader>();
    });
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

Figures readStats(const std::string& path) {
    Figures f;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        uint64_t frame = 0, triangles = 0;
        double cpu = 0, gpu = 0;
        int calls = 0;
        if (!(s >> frame >> cpu >> gpu >> calls >> triangles)) continue;
        ++f.frames;
        f.longest = std::max(f.longest, cpu + gpu);
        if (cpu + gpu > 50.0) ++f.over50;
        f.drawCalls = std::max(f.drawCalls, calls);
    }
    return f;
}

// Loads `target` in the background from a small scene, then sweeps the pen over it.
void BM_BoardLoad(benchmark::State& state, std::string target) {
    registerScenes();
    if (target.empty()) target = largestShipped();
    loadTarget = target;
    std::string dir = std::string(GM_BENCH_BINARY_DIR) + "/game-frames";
    std::filesystem::create_directories(dir);
    std::string file = target;
    for (char& ch : file)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    std::string stats = dir + "/frames-" + file + ".txt", script = dir + "/sweep.txt";
    // Frames at 1/60 s: the load, then drags across the board's middle.
    std::ofstream(script) << "400 drag 120 520 420 520 60\n470 drag 420 560 120 560 60\n560 quit\n";
    Figures f;
    for (auto _ : state) {
        setenv("GEM_MOSAIC_DATA_DIR", dir.c_str(), 1);
        engine::AppOptions o;
        o.scene = kLoader;
        o.frameStatsPath = stats;
        o.inputScript = script;
        engine::App app(o);
        app.preload([] { engine::Font::systemDefault(); });
        // The program's own start-up: the host and the persistent shell objects.
        app.setStartup([](engine::Engine&) {
            game::DesktopHost::install();
            game::ShellObjects::create();
        });
        if (app.run() != 0) state.SkipWithError("the game did not run");
        engine::Prefs::shutdown();
        f = readStats(stats);
    }
    state.counters["longest_ms"] = f.longest;
    state.counters["over_50ms"] = f.over50;
    state.counters["draw_calls"] = f.drawCalls;
    state.counters["frames"] = f.frames;
    state.counters["peak_rss_MB"] = peakRssMb();
}

// Launch of the game's process to its first frame shown: first_frame_ms is read here, from
// just before the launch to the moment the game reports the frame (dynamic loading and
// everything before main() included); logged_ms is the game's own figure, from its static
// start-up. An empty scene is the program's plain start (its start-up scene).
void BM_FirstFrame(benchmark::State& state, const std::string& scene) {
    using Clock = std::chrono::steady_clock;
    std::string dir = std::string(GM_BENCH_BINARY_DIR) + "/game-frames/first-frame";
    std::filesystem::create_directories(dir);
    std::vector<double> launched, logged;
    for (auto _ : state) {
        std::string cmd = "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null GEM_MOSAIC_DATA_DIR='" + dir + "' '" +
                          GM_APP_PATH + "' --verbose --frames 3" + (scene.empty() ? "" : " --scene " + scene) + " 2>&1";
        const auto start = Clock::now();
        std::unique_ptr<FILE, int (*)(FILE*)> p(popen(cmd.c_str(), "r"), pclose);
        std::array<char, 1024> buf{};
        while (p && fgets(buf.data(), buf.size(), p.get())) {
            std::string line(buf.data());
            auto at = line.find("first frame shown ");
            if (at == std::string::npos) continue;
            launched.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            logged.push_back(std::atof(line.c_str() + at + 18));
        }
    }
    if (launched.empty()) {
        state.SkipWithError("the game showed no frame");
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

BENCHMARK_CAPTURE(BM_FirstFrame, level1, std::string("level1"))->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstFrame, start_scene, std::string())->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BoardLoad, largest_shipped, std::string())->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BoardLoad, synthetic_512x512, std::string("Bench 512"))->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
