// Opening a board from the level select: frame times while level 30 loads in the background
// (in slices) against loading it in one piece, drawn through the GLES back end (offscreen).
//
//   build/<dir>/bench/levels_bench
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/HeadlessRunner.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Window.h"
#include "engine/render/GlesBackend.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"
#include "game/scenes/BoardScene.h"

using namespace engine;

namespace {

Window* window() {
    static std::unique_ptr<Window> w = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WindowConfig config;
        config.vsync = false;
        std::string error;
        auto made = Window::open(config, error);
        if (!made) std::fprintf(stderr, "levels_bench: %s\n", error.c_str());
        return made;
    }();
    return w.get();
}

struct Frames {
    std::vector<double> ms;
    double total() const {
        double t = 0;
        for (double m : ms) t += m;
        return t;
    }
    double longest() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

/// A headless engine drawing into the offscreen window.
struct Drawn {
    Drawn() {
        Prefs::install(std::make_unique<PrefStore>(""));
        std::string error;
        auto backend = GlesBackend::create(error);
        if (!backend) {
            std::fprintf(stderr, "levels_bench: %s\n", error.c_str());
            return;
        }
        Renderer::current().setBackend(std::move(backend));
        Renderer::current().setScreenSize(window()->size(), window()->drawableSize());
        ok = true;
    }
    /// One frame, finished on the GPU; its wall time in milliseconds.
    double frame() {
        auto t0 = std::chrono::steady_clock::now();
        run.step();
        glFinish();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    HeadlessRunner run;
    bool ok = false;
};

bool boardPlayable(const std::string& name) {
    return SceneManager::activeScene().name() == name && find("container") &&
           find("container")->transform().childCount() > 0;
}

void BM_BoardLoad(benchmark::State& state) {
    if (!window()) {
        state.SkipWithError("no GL window");
        return;
    }
    const bool background = state.range(0) == 1;
    const std::string name = "level30";
    game::registerBoardScenes();
    Frames last;
    for (auto _ : state) {
        Drawn d;
        if (!d.ok) {
            state.SkipWithError("no GLES back end");
            return;
        }
        d.frame();
        Frames f;
        AsyncLoadPtr op;
        if (background) op = SceneManager::loadSceneAsync(name);
        else SceneManager::loadScene(name);
        for (int i = 0; i < 600 && !boardPlayable(name); ++i) {
            f.ms.push_back(d.frame());
            if (op) std::fprintf(stderr, "p=%.3f done=%d scene=%s\n", op->progress(), op->isDone(), SceneManager::activeScene().name().c_str());
        }
        f.ms.push_back(d.frame()); // the first frame of play (its starts ran in the one before)
        for (int i = 0; i < 5; ++i) f.ms.push_back(d.frame());
        last = f;
    }
    state.counters["frames"] = static_cast<double>(last.ms.size());
    state.counters["total_ms"] = last.total();
    state.counters["longest_ms"] = last.longest();
    std::string all;
    for (double m : last.ms) all += std::to_string(static_cast<int>(m * 10) / 10.0).substr(0, 5) + " ";
    std::fprintf(stderr, "%s %s: %s\n", background ? "slices" : "one piece", name.c_str(), all.c_str());
}

} // namespace

BENCHMARK(BM_BoardLoad)->Arg(1)->Arg(0)->ArgNames({"background"})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

BENCHMARK_MAIN();
