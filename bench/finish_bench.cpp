// A frame of the finish once the camera has landed: level 30 and a 96 x 72 own picture, each
// with every gem sparkling in the wave, with the celebration's burst of gems on screen and
// with it skipped, in a 1280 x 720 window; the frame steps the game and prepares what the
// renderer would draw (its 3-D batches, particles and the interface's draw list).
//
//   build/<dir>/bench/finish_bench
//
// Args: board (0 level 30, 1 the 96 x 72 picture), burst (0 skipped, 1 on screen).
// Counter: pieces, the burst's gems and confetti drawn in the last frame. Compare burst 1 with
// burst 0 of the same board, from one run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/app/HeadlessRunner.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Prefs.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "game/board/CameraMovement.h"
#include "game/board/raycastingtoboard.h"
#include "game/effects/FinishCelebration.h"
#include "game/picture/Picture.h"
#include "game/scenes/BoardScene.h"
#include "game/scenes/SceneTable.h"

namespace {

std::shared_ptr<game::Picture> wide() {
    std::string text = "title: Wide\n";
    const char* symbols = "abcdefghijkl";
    for (int k = 0; k < 12; ++k)
        text += "colour: " + std::to_string(k + 1) + " " + symbols[k] + " #" +
                std::to_string(302010 + 70707 * k).substr(0, 6) + "\n";
    text += "grid:\n";
    for (int r = 0; r < 72; ++r) {
        for (int c = 0; c < 96; ++c) text += symbols[(r / 6 + c / 8) % 12];
        text += '\n';
    }
    auto parsed = game::Picture::parse(text, "wide");
    return parsed ? std::make_shared<game::Picture>(*parsed.picture) : nullptr;
}

void BM_FinishFrame(benchmark::State& state) {
    const bool big = state.range(0) == 1;
    const bool burst = state.range(1) == 1;
    engine::Prefs::install(std::make_unique<engine::PrefStore>(":memory:"));
    engine::HeadlessRunner run;
    const glm::ivec2 window(1280, 720);
    engine::Renderer::current().setScreenSize(window, window);
    engine::UiSystem::current().setScreenSizeOverride(glm::vec2(window));
    game::SceneTable::registerAll();
    if (big) {
        auto pic = wide();
        if (!pic) {
            state.SkipWithError("the picture did not parse");
            return;
        }
        engine::SceneManager::registerScene("Wide", [pic](engine::Scene& s) { return game::buildBoardScene(s, pic); });
    }
    if (!run.loadScene(big ? "Wide" : "level30")) {
        state.SkipWithError("no board");
        return;
    }
    run.step(3);
    // Every gem set, as the last placement leaves them, and the finish started.
    game::raycastingtoboard* tip = game::raycastingtoboard::inScene();
    engine::GameObject* tiles = engine::find("colors/tiles");
    engine::GameObject* pen = engine::find("pen");
    engine::GameObject* palette = engine::find("container");
    if (!tip || !tiles || !pen || !palette) {
        state.SkipWithError("no pen tip");
        return;
    }
    const float y = pen->transform().position().y;
    for (int i = 0; i < tiles->transform().childCount(); ++i) {
        engine::GameObject* tile = tiles->transform().child(i)->gameObject();
        const glm::vec3 at = tile->transform().position();
        const int number = std::stoi(tile->name());
        if (number != tip->presentdiamond)
            if (auto* b = palette->transform().child(number - 1)->gameObject()->getComponent<engine::Button>())
                b->click();
        pen->transform().setPosition({at.x, y, at.z});
        tip->castAndPlace();
    }
    tip->count = tip->large;
    tip->checkifover();
    auto* flight = engine::mainCamera()->getComponent<game::CameraMovement>();
    run.runUntil([&] { return !flight->move; }, 2000);
    game::FinishCelebration* celebration = engine::find("celebration")->getComponent<game::FinishCelebration>();
    run.runUntil([&] { return celebration->running(); }, 600);
    if (!burst) {
        celebration->skip();
        run.runFor(game::FinishCelebration::kSkipTime + 0.05f);
    }
    int pieces = 0;
    for (auto _ : state) {
        if (burst && !celebration->running()) {
            state.PauseTiming();
            celebration->begin();
            state.ResumeTiming();
        }
        run.step(1);
        benchmark::DoNotOptimize(engine::Renderer::current().prepareFrame());
        pieces = celebration->piecesShown();
    }
    state.counters["pieces"] = pieces;
}

} // namespace

BENCHMARK(BM_FinishFrame)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
