// UI cost per frame on a full screen (the widget gallery, 720 x 1280): layout and drawing when
// nothing changes, against rebuilding the draw list every frame, in the same run. After the
// runs it prints microseconds per frame and the ratios.
//
//   build/<dir>/bench/ui_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Prefs.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/scenes/SceneTable.h"
#include "game/scenes/WidgetGallery.h"

namespace {

/// The gallery loaded in a headless engine, a few frames in.
struct Gallery {
    Gallery() {
        engine::Prefs::install(std::make_unique<engine::PrefStore>(""));
        game::SceneTable::registerAll();
        engine::UiSystem::current().setScreenSizeOverride({720, 1280});
        run.loadScene(game::kWidgetGalleryEn);
        run.step(30);
    }
    engine::HeadlessRunner run{1.0f / 60.0f};
};

void report(benchmark::State& state) {
    auto& ui = engine::UiSystem::current();
    state.counters["widgets"] = static_cast<double>(ui.drawnCount());
    state.counters["quads"] = static_cast<double>(engine::Renderer::current().uiDrawList().vertices().size() / 4);
}

// The layout phase of an unchanged screen: fit, layout controllers, sync, compare.
void BM_UiLayoutUnchanged(benchmark::State& state) {
    Gallery g;
    auto& ui = engine::UiSystem::current();
    uint64_t builds = ui.rebuildCount();
    for (auto _ : state) ui.layoutNow();
    if (ui.rebuildCount() != builds) state.SkipWithError("an unchanged screen was rebuilt");
    report(state);
}
BENCHMARK(BM_UiLayoutUnchanged)->Unit(benchmark::kMicrosecond);

// The same with one widget changing every frame: the draw list is built again each time (what
// a UI that redraws every frame would cost).
void BM_UiLayoutRebuildEveryFrame(benchmark::State& state) {
    Gallery g;
    auto& ui = engine::UiSystem::current();
    auto* bg = engine::find("Canvas/Background")->getComponent<engine::Image>();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        bg->setAlpha(flip ? 0.999f : 1.0f);
        ui.layoutNow();
    }
    report(state);
}
BENCHMARK(BM_UiLayoutRebuildEveryFrame)->Unit(benchmark::kMicrosecond);

// A label whose text changes every frame (a counter): its layout runs again too.
void BM_UiLayoutTextChangesEveryFrame(benchmark::State& state) {
    Gallery g;
    auto& ui = engine::UiSystem::current();
    auto* label = engine::find("Canvas/Page/Viewport/Content/Controls/Percent")->getComponent<engine::Text>();
    int n = 0;
    for (auto _ : state) {
        label->setText(std::to_string(n++ % 100) + "%");
        ui.layoutNow();
    }
    report(state);
}
BENCHMARK(BM_UiLayoutTextChangesEveryFrame)->Unit(benchmark::kMicrosecond);

// A whole engine frame of the idle gallery (events, widget updates, layout; no GPU).
void BM_GalleryFrameIdle(benchmark::State& state) {
    Gallery g;
    for (auto _ : state) g.run.step(1);
    report(state);
}
BENCHMARK(BM_GalleryFrameIdle)->Unit(benchmark::kMicrosecond);

/// Console output plus the per-frame figures and ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                us_[run.run_name.function_name] =
                    run.GetAdjustedRealTime() * 1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    void printSummary() const {
        auto at = [&](const char* name) {
            auto it = us_.find(name);
            return it == us_.end() ? 0.0 : it->second;
        };
        double idle = at("BM_UiLayoutUnchanged");
        double rebuild = at("BM_UiLayoutRebuildEveryFrame");
        double text = at("BM_UiLayoutTextChangesEveryFrame");
        double frame = at("BM_GalleryFrameIdle");
        std::printf("\nGallery (720 x 1280), microseconds per frame, same run:\n");
        std::printf("  UI layout + drawing, nothing changed   %8.1f us  (%.3f ms)\n", idle, idle / 1000);
        std::printf("  ... draw list rebuilt every frame      %8.1f us  (x%.1f of unchanged)\n", rebuild,
                    idle > 0 ? rebuild / idle : 0.0);
        std::printf("  ... one label's text changing          %8.1f us  (x%.1f of unchanged)\n", text,
                    idle > 0 ? text / idle : 0.0);
        std::printf("  whole engine frame, idle gallery       %8.1f us\n", frame);
    }

private:
    std::map<std::string, double> us_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
