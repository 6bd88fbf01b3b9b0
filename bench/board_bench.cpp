// One board frame's game logic (the pen's drag movement, the pen tip's ray and its placement
// checks, gems set on the way) on the largest shipped picture's size and on a 512 x 512 board.
// The frame cost must not grow with the board. Run: build/release/bench/board_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Prefs.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/core/InputState.h"
#include "game/board/penmovement.h"
#include "game/board/raycastingtoboard.h"
#include "game/scenes/BoardArt.h"
#include "game/picture/PictureLibrary.h"

using namespace game;
using engine::GameObject;

namespace {

constexpr int kColours = 6;

// A board of `cols` x `rows` tiles laid out the way board scenes lay them out, the pen over
// its middle. Colours run in diagonal stripes so the pen meets every number.
void buildBoard(int cols, int rows) {
    std::vector<engine::MaterialPtr> tileMats, gemMats;
    for (int k = 1; k <= kColours; ++k) {
        tileMats.push_back(engine::Material::create(std::to_string(k), glm::vec4(1.0f)));
        gemMats.push_back(engine::Material::create(std::to_string(k), glm::vec4(1.0f), engine::MaterialKind::Gem));
    }
    GameObject* templates = GameObject::create("templates");
    templates->setActive(false);
    GameObject* diamond = GameObject::create("diamond", &templates->transform());
    GameObject::create("gem", &diamond->transform())
        ->addComponent<engine::MeshRenderer>(engine::Mesh::gem(), gemMats[0]);
    GameObject::create("sparkle", &diamond->transform());

    GameObject* pen = GameObject::create("pen");
    pen->transform().setPosition({0.0f, BoardArt::kPenHeight, 5.0f});
    pen->transform().setLocalScale(glm::vec3(BoardArt::kPenScale));
    pen->addComponent<penmovement>();
    GameObject* tip = GameObject::create("pen tip", &pen->transform());
    tip->transform().setLocalPosition({0.0f, raycastingtoboard::kRestHeight, 0.0f});
    tip->transform().setLocalScale(glm::vec3(BoardArt::tipScale()));
    auto* ray = tip->addComponent<raycastingtoboard>();
    ray->diamond = diamond;
    ray->materialsfordiamonds = gemMats;
    // Enough open tiles per number that the selection never runs out during a run.
    ray->highestnumberonboard->assign(kColours, cols * rows);

    GameObject* colors = GameObject::create("colors");
    GameObject* group = GameObject::create("tiles", &colors->transform());
    const glm::quat faceUp = glm::angleAxis(glm::radians(180.0f), glm::vec3(1, 0, 0));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            int k = 1 + (c + r) % kColours;
            GameObject* t = GameObject::create(std::to_string(k), &group->transform());
            t->setTag("block");
            t->transform().setLocalPosition({(c - cols * 0.5f) * 0.25f, 0.0f,
                                             -1.5f + (rows - r) * 0.25f - (rows > 66 ? rows * 0.125f - 8.0f : 0.0f)});
            t->transform().setLocalRotation(faceUp);
            t->transform().setLocalScale({BoardArt::kTileWidth, BoardArt::kTileScaleY, BoardArt::kTileWidth});
            t->addComponent<engine::MeshRenderer>(BoardArt::tileMesh(), tileMats[static_cast<size_t>(k - 1)]);
            auto* box = t->addComponent<engine::BoxCollider>();
            box->setCenter({0.0f, -BoardArt::kTileFaceLocal + BoardArt::kTileThicknessLocal * 0.5f, 0.0f});
            box->setSize({1.0f, BoardArt::kTileThicknessLocal, 1.0f});
        }
}

void BM_BoardFrame(benchmark::State& state) {
    const int cols = static_cast<int>(state.range(0));
    const int rows = static_cast<int>(state.range(1));
    engine::Prefs::install(std::make_unique<engine::PrefStore>(":memory:"));
    engine::HeadlessRunner run;
    buildBoard(cols, rows);
    auto& in = run.input();
    glm::vec2 p{300, 300};
    in.feedPointerDown(p);
    run.step(2); // starts, first ray (builds the index)
    int frame = 0;
    for (auto _ : state) {
        // A zig-zag drag: right for a while, then left, drifting up.
        int leg = (frame / 120) % 2;
        p += glm::vec2(leg == 0 ? 3.0f : -3.0f, (frame % 40 == 0) ? 1.0f : 0.0f);
        in.feedPointerMove(p);
        run.step(1);
        ++frame;
    }
    auto* tip = engine::find("pen tip")->getComponent<raycastingtoboard>();
    state.counters["tiles"] = static_cast<double>(cols) * rows;
    state.counters["gems_set"] = static_cast<double>(tip->pineddiamondList.size());
}

// The largest shipped picture's size, then a synthetic 512 x 512 board.
void boardSizes(benchmark::internal::Benchmark* b) {
    int cols = 1, rows = 1;
    for (const auto& e : PictureLibrary::all()) {
        auto pic = PictureLibrary::load(e.name);
        if (pic && pic.picture->width() * pic.picture->height() > cols * rows) {
            cols = pic.picture->width();
            rows = pic.picture->height();
        }
    }
    b->Args({cols, rows})->Args({512, 512})->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_BoardFrame)->Apply(boardSizes);
BENCHMARK_MAIN();
