// Memory of a board: heap bytes per tile of a board scene built the way the game builds it
// (a named, tagged object with a transform, a mesh renderer and a box collider per tile),
// on a synthetic square picture of each size, headless; heap bytes per gem set in by the pen
// tip's placement (a gem is three objects: its root, the gem and its sparkle). Also the sizes
// of the engine's per-object parts, so that a change of one shows in the total.
//
//   build/<dir>/bench/tile_memory_bench
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/HeadlessRunner.h"
#include "engine/core/BlockPool.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Prefs.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/board/raycastingtoboard.h"
#include "game/scenes/BoardScene.h"
#include "game/picture/Picture.h"

namespace {

// A side x side picture of six colours in diagonal stripes.
std::shared_ptr<game::Picture> squarePicture(int side) {
    std::string text = "title: Bench\n";
    const char symbols[] = "abcdef";
    for (int k = 0; k < 6; ++k)
        text += "colour: " + std::to_string(k + 1) + " " + symbols[k] + " #" + "8040" + std::to_string(k) + "0\n";
    text += "grid:\n";
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) text += symbols[(r + c) % 6];
        text += "\n";
    }
    auto parsed = game::Picture::parse(text, "bench");
    return parsed ? std::make_shared<game::Picture>(std::move(*parsed.picture)) : nullptr;
}

// Heap bytes in use, large (mapped) blocks included, counting the engine's block pools by the
// blocks handed out rather than by the chunks they keep.
size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd - engine::BlockPool::bytesReserved() + engine::BlockPool::bytesInUse();
}

void BM_TileBytes(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    auto picture = squarePicture(side);
    if (!picture) {
        state.SkipWithError("picture");
        return;
    }
    engine::SceneManager::registerScene("Bench Board",
                                        [picture](engine::Scene& s) { return game::buildBoardScene(s, *picture); });
    double perTile = 0;
    for (auto _ : state) {
        engine::Prefs::install(std::make_unique<engine::PrefStore>(":memory:"));
        engine::HeadlessRunner run;
        run.step();
        malloc_trim(0);
        size_t before = heapInUse();
        run.loadScene("Bench Board");
        run.step(2);
        size_t after = heapInUse();
        perTile = static_cast<double>(after - before) / (static_cast<double>(side) * side);
    }
    state.counters["tiles"] = static_cast<double>(side) * side;
    state.counters["bytes_per_tile"] = perTile;
    state.counters["board_MB"] = perTile * side * side / (1024.0 * 1024.0);
}

// Heap bytes per gem set in: every tile of colour 1 takes a gem the way the pen tip sets one
// (a held gem made under the tip, moved into the tile, listed, its sparkle played, the tile
// untagged), and a second passes for the sparkles' bursts to end.
void BM_GemBytes(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    auto picture = squarePicture(side);
    if (!picture) {
        state.SkipWithError("picture");
        return;
    }
    engine::SceneManager::registerScene("Bench Gems",
                                        [picture](engine::Scene& s) { return game::buildBoardScene(s, *picture); });
    double perGem = 0;
    int gems = 0;
    for (auto _ : state) {
        engine::Prefs::install(std::make_unique<engine::PrefStore>(":memory:"));
        engine::HeadlessRunner run;
        run.step();
        run.loadScene("Bench Gems");
        run.step(2);
        engine::GameObject* tip = engine::find("pen tip");
        engine::GameObject* tiles = engine::find("colors/tiles");
        auto* placer = tip ? tip->getComponent<game::raycastingtoboard>() : nullptr;
        if (!placer || !tiles) {
            state.SkipWithError("board");
            return;
        }
        std::vector<engine::GameObject*> ones;
        for (int i = 0; i < tiles->transform().childCount(); ++i)
            if (engine::GameObject* t = tiles->transform().child(i)->gameObject(); t->name() == "1") ones.push_back(t);
        run.step();
        malloc_trim(0);
        size_t before = heapInUse();
        for (engine::GameObject* t : ones) {
            engine::GameObject* gem = placer->pineddiamond.get();
            if (!gem) break;
            gem->transform().setParent(&t->transform(), true);
            gem->transform().setLocalPosition(game::raycastingtoboard::kPlacedLocalPosition);
            placer->pineddiamondList.emplace_back(gem);
            if (engine::Transform* sparkle = gem->transform().child(1))
                if (auto* ps = sparkle->gameObject()->getComponent<engine::ParticleSystem>()) ps->play();
            t->setTag("Untagged");
            placer->insertdiamond();
        }
        run.step(60); // the sparkles' bursts come and go
        gems = static_cast<int>(ones.size());
        perGem = gems ? static_cast<double>(heapInUse() - before) / gems : 0.0;
    }
    state.counters["gems"] = gems;
    state.counters["bytes_per_gem"] = perGem;
}

// Heap bytes per object of 65,536 objects under one parent: 0 a bare named object, 1 with a
// mesh renderer, 2 with a mesh renderer and a box collider (a tile).
void BM_PartBytes(benchmark::State& state) {
    const int parts = static_cast<int>(state.range(0));
    constexpr int n = 65536;
    double perObject = 0;
    for (auto _ : state) {
        engine::HeadlessRunner run;
        auto mat = engine::Material::create("1", glm::vec4(1.0f));
        engine::GameObject* parent = engine::GameObject::create("tiles");
        run.step();
        malloc_trim(0);
        size_t before = heapInUse();
        for (int i = 0; i < n; ++i) {
            engine::GameObject* t = engine::GameObject::create("1", &parent->transform());
            t->setTag("block");
            t->transform().setLocalPosition({static_cast<float>(i % 256), 0.0f, static_cast<float>(i / 256)});
            if (parts >= 1) t->addComponent<engine::MeshRenderer>(engine::Mesh::tile(), mat);
            if (parts >= 2) t->addComponent<engine::BoxCollider>();
        }
        run.step();
        perObject = static_cast<double>(heapInUse() - before) / n;
    }
    state.counters["bytes_per_object"] = perObject;
}

void BM_ObjectPartSizes(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(sizeof(engine::GameObject));
    state.counters["GameObject"] = sizeof(engine::GameObject);
    state.counters["Transform"] = sizeof(engine::Transform);
    state.counters["MeshRenderer"] = sizeof(engine::MeshRenderer);
    state.counters["BoxCollider"] = sizeof(engine::BoxCollider);
    state.counters["std_string"] = sizeof(std::string);
}

} // namespace

BENCHMARK(BM_TileBytes)->Arg(64)->Arg(256)->Arg(512)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GemBytes)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartBytes)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectPartSizes)->Iterations(1);
BENCHMARK_MAIN();
