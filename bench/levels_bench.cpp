// The level select and the boards it opens, drawn through the GLES back end (offscreen,
// Mesa's software renderer here), frame by frame:
//  - opening the level select until the first frame that draws the picture of every tile on
//    screen, with the pictures drawn on this visit (cold) against kept from an earlier one;
//  - drawing the 44 pictures alone, against looking them up once kept;
//  - a press of free tile 30 until level 30's first playable frame, the board built in slices
//    behind the progress bar, against loading the same board in one piece.
// It prints the medians over the runs (milliseconds), the last run frame by frame and the ratios;
// the goal is no frame over 50 ms.
//
//   build/<dir>/bench/levels_bench
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bench/BenchWindow.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/RecordingHost.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Window.h"
#include "engine/render/GlesBackend.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"
#include "engine/core/Engine.h"
#include "game/lookup/SceneSearch.h"
#include "game/levels/LevelItem.h"
#include "game/shell/SceneLoader.h"
#include "game/picture/PictureLibrary.h"
#include "game/picture/PictureThumbnails.h"
#include "game/scenes/SceneTable.h"
#include "game/shell/DDO.h"
#include "game/shell/ShellObjects.h"

using namespace engine;
using game::SceneSearch;

namespace {

Window* window() { return bench::window("levels_bench"); }

/// Frame times of one run, in milliseconds.
struct Frames {
    std::vector<double> ms;
    double total() const {
        double t = 0;
        for (double m : ms) t += m;
        return t;
    }
    double longest() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    std::string text() const {
        std::string out;
        char buf[32];
        for (double m : ms) {
            std::snprintf(buf, sizeof buf, "%.1f ", m);
            out += buf;
        }
        return out;
    }
};

/// A headless engine drawing into the offscreen window, on a fixed game-time step.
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
        // The game's persistent instances, with a host that records what it is asked.
        game::ShellObjects::installIdentity();
        HostBridge::registerFactory(game::DDO::hostClassName(), [] { return std::make_unique<RecordingHost>(); });
        game::ShellObjects::create();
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

/// Every run of each measurement, by name.
std::map<std::string, std::vector<Frames>>& results() {
    static std::map<std::string, std::vector<Frames>> r;
    return r;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
double medianTotal(const std::vector<Frames>& runs) {
    std::vector<double> v;
    for (const Frames& f : runs) v.push_back(f.total());
    return median(v);
}
double medianLongest(const std::vector<Frames>& runs) {
    std::vector<double> v;
    for (const Frames& f : runs) v.push_back(f.longest());
    return median(v);
}

void keep(const std::string& name, const Frames& f) { results()[name].push_back(f); }

void report(const std::string& name, benchmark::State& state) {
    const auto& runs = results()[name];
    state.counters["frames"] = runs.empty() ? 0.0 : static_cast<double>(runs.back().ms.size());
    state.counters["total_ms"] = medianTotal(runs);
    state.counters["longest_ms"] = medianLongest(runs);
}

/// The pictures of the tiles whose middle lies inside the shown list's viewport.
std::set<const Texture*> picturesOnScreen() {
    std::set<const Texture*> out;
    for (const char* listName : {"newScrollView", "allScrollView"}) {
        GameObject* list = find(listName);
        if (!list) continue;
        auto* viewport = UiFactory::rect(SceneSearch::FindChildObject(*list, "Viewport"));
        GameObject* content = SceneSearch::FindChildObject(*list, "Content");
        for (int i = 0; i < content->transform().childCount(); ++i) {
            GameObject* tile = content->transform().child(i)->gameObject();
            if (!viewport->containsScreenPoint(UiFactory::rect(tile)->screenCenter())) continue;
            for (auto* img : SceneSearch::FindDeepAll<Image>(tile->transform(), "picture"))
                if (img->isActiveAndEnabled() && img->sprite()) out.insert(&img->sprite()->texture());
        }
    }
    return out;
}

bool allDrawn(const std::set<const Texture*>& wanted) {
    if (wanted.empty()) return false;
    std::set<const Texture*> drawn;
    for (const auto& cmd : Renderer::current().uiDrawList().commands())
        if (cmd.texture) drawn.insert(cmd.texture);
    return std::all_of(wanted.begin(), wanted.end(), [&](const Texture* t) { return drawn.count(t) > 0; });
}

void BM_OpenLevelSelect(benchmark::State& state) {
    if (!window()) return state.SkipWithError("no GL window");
    const bool kept = state.range(0) == 1;
    game::SceneTable::registerAll();
    // Where the level select is opened from: a screen that draws nothing of its own.
    SceneManager::registerSimpleScene("BenchBlank",
                                      [](Scene&) { GameObject::create("Main Camera")->setTag("MainCamera"); });
    Frames f;
    size_t onScreen = 0;
    for (auto _ : state) {
        Drawn d;
        if (!d.ok) return state.SkipWithError("no GLES back end");
        game::PictureThumbnails::clearCache();
        if (kept) {
            d.run.loadScene("Level");
            d.frame();
        }
        d.run.loadScene("BenchBlank");
        d.frame();
        f = {};
        SceneManager::loadScene("Level");
        bool switched = false;
        for (int i = 0; i < 30; ++i) {
            f.ms.push_back(d.frame());
            // The switch comes at the end of a frame; the next one is the first that draws it.
            if (switched && allDrawn(picturesOnScreen())) break;
            switched = SceneManager::activeScene().name() == "Level";
        }
        onScreen = picturesOnScreen().size();
        keep(kept ? "open, pictures kept" : "open, pictures drawn", f);
    }
    report(kept ? "open, pictures kept" : "open, pictures drawn", state);
    state.counters["pictures_on_screen"] = static_cast<double>(onScreen);
}
BENCHMARK(BM_OpenLevelSelect)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"kept"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(9);

void BM_DrawAllPictures(benchmark::State& state) {
    const bool kept = state.range(0) == 1;
    auto entries = game::PictureLibrary::all();
    for (const auto& e : entries) game::PictureThumbnails::finished(e.name);
    for (auto _ : state) {
        if (!kept) game::PictureThumbnails::clearCache();
        for (const auto& e : entries) benchmark::DoNotOptimize(game::PictureThumbnails::finished(e.name));
    }
    state.counters["pictures"] = static_cast<double>(entries.size());
}
BENCHMARK(BM_DrawAllPictures)->Arg(0)->Arg(1)->ArgNames({"kept"})->Unit(benchmark::kMicrosecond);

bool boardPlayable(const std::string& name) {
    GameObject* container = find("container");
    return SceneManager::activeScene().name() == name && container && container->transform().childCount() > 0;
}

void BM_OpenLevel30(benchmark::State& state) {
    if (!window()) return state.SkipWithError("no GL window");
    const bool slices = state.range(0) == 1;
    game::SceneTable::registerAll();
    Frames f, load;
    for (auto _ : state) {
        Drawn d;
        if (!d.ok) return state.SkipWithError("no GLES back end");
        Prefs::setInt("level", 30);
        d.run.loadScene("Level");
        d.frame();
        find("allBtn")->getComponent<Button>()->click();
        d.frame();
        GameObject* content = SceneSearch::FindChildObject(*find("allScrollView"), "Content");
        auto* tile = content->transform().child(29)->gameObject()->getComponent<game::LevelItem>();
        f = {};
        load = {};
        if (slices) {
            tile->levelItem->getComponent<Button>()->click();
        } else {
            SceneManager::loadScene("level30");
        }
        const double waitEnds = d.run.engine().time() + game::SceneLoader::kTileWait;
        for (int i = 0; i < 600 && !boardPlayable("level30"); ++i) {
            double ms = d.frame();
            f.ms.push_back(ms);
            if (d.run.engine().time() > waitEnds || !slices) load.ms.push_back(ms);
        }
        // The first frame of play: the board's starts ran in the frame before.
        double first = d.frame();
        f.ms.push_back(first);
        load.ms.push_back(first);
        keep(slices ? "level 30 from its tile (whole)" : "level 30 in one piece (whole)", f);
        keep(slices ? "level 30 from its tile (load)" : "level 30 in one piece (load)", load);
    }
    report(slices ? "level 30 from its tile (whole)" : "level 30 in one piece (whole)", state);
}
BENCHMARK(BM_OpenLevel30)
    ->Arg(1)
    ->Arg(0)
    ->ArgNames({"slices"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(9);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nMedians over the runs, and the frames of the last run (ms):\n");
    for (const auto& [name, runs] : results())
        std::printf("  %-32s total %6.1f, longest frame %5.1f; last run %2zu frames: %s\n", name.c_str(),
                    medianTotal(runs), medianLongest(runs), runs.back().ms.size(), runs.back().text().c_str());
    auto& r = results();
    auto ratio = [&](const char* a, const char* b, bool longest) {
        if (!r.count(a) || !r.count(b)) return;
        double x = longest ? medianLongest(r[a]) : medianTotal(r[a]),
               y = longest ? medianLongest(r[b]) : medianTotal(r[b]);
        if (y > 0) std::printf("  %s / %s (%s): %.2f\n", a, b, longest ? "longest frame" : "total", x / y);
    };
    std::printf("Ratios:\n");
    ratio("open, pictures drawn", "open, pictures kept", false);
    ratio("open, pictures drawn", "open, pictures kept", true);
    ratio("level 30 from its tile (load)", "level 30 in one piece (load)", false);
    ratio("level 30 from its tile (load)", "level 30 in one piece (load)", true);
    return 0;
}
