// Frame time and draw calls of the board renderer: N tiles with a gem on each, drawn at
// 540 x 960 through the GLES back end (offscreen, Mesa's software renderer here), batched
// against one draw call per object in the same run.
//
//   build/<dir>/bench/render_bench                     # all sizes and paths
//   build/<dir>/bench/render_bench --benchmark_filter='/16384/'
//
// Paths: 0 naive (one draw per object), 1 batched (instanced; boards too small on screen
// to show a tile's shape are drawn as point sprites), 2 batched with full meshes only.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GlesBackend.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

Window* window() {
    static std::unique_ptr<Window> w = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WindowConfig config;
        config.vsync = false;
        std::string error;
        auto made = Window::open(config, error);
        if (!made) std::fprintf(stderr, "render_bench: %s\n", error.c_str());
        return made;
    }();
    return w.get();
}

// A square board of `count` tiles in the XZ plane, a gem in each, seen from straight above
// the way the finished picture is shown.
void buildBoard(int count) {
    int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    GameObject* cam = GameObject::create("Main Camera");
    cam->setTag("MainCamera");
    auto* camera = cam->addComponent<Camera>();
    camera->setFieldOfView(60.0f);
    float half = static_cast<float>(side) * 0.5f;
    // Far enough that the board's width fills the portrait screen.
    float aspect = 540.0f / 960.0f;
    float distance = half / (std::tan(glm::radians(30.0f)) * aspect) + 1.0f;
    camera->setFarClipPlane(distance * 2.0f);
    cam->transform().setPosition({0, distance, 0});
    cam->transform().setLocalEulerAngles({90, 0, 0});
    GameObject* sun = GameObject::create("sun");
    sun->addComponent<Light>();
    sun->transform().setLocalEulerAngles({50, -30, 0});

    std::vector<MaterialPtr> tiles, gems;
    for (int k = 0; k < 8; ++k) {
        glm::vec4 c(0.3f + 0.09f * k, 0.9f - 0.1f * k, 0.2f + 0.1f * (k % 3), 1.0f);
        tiles.push_back(Material::create(std::to_string(k + 1), c));
        gems.push_back(Material::create(std::to_string(k + 1), c, MaterialKind::Gem));
    }
    GameObject* board = GameObject::create("colors");
    for (int i = 0; i < count; ++i) {
        GameObject* t = GameObject::create("tile", &board->transform());
        t->transform().setLocalPosition({static_cast<float>(i % side) - half + 0.5f, 0.0f,
                                         static_cast<float>(i / side) - half + 0.5f});
        t->transform().setLocalScale(glm::vec3(0.95f, 1.0f, 0.95f));
        size_t k = static_cast<size_t>((i % side + i / side) % 8);
        t->addComponent<MeshRenderer>(Mesh::tile(), tiles[k]);
        GameObject* g = GameObject::create("gem", &t->transform());
        g->transform().setLocalScale(glm::vec3(0.8f, 0.7f, 0.8f));
        g->addComponent<MeshRenderer>(Mesh::gem(), gems[k]);
    }
}

void BM_DrawBoard(benchmark::State& state) {
    Window* w = window();
    if (!w) {
        state.SkipWithError("no GL window");
        return;
    }
    int count = static_cast<int>(state.range(0));
    int path = static_cast<int>(state.range(1));
    HeadlessRunner run;
    std::string error;
    auto backend = GlesBackend::create(error);
    if (!backend) {
        state.SkipWithError(error.c_str());
        return;
    }
    Renderer& renderer = Renderer::current();
    renderer.setBackend(std::move(backend));
    renderer.setScreenSize(w->size(), w->drawableSize());
    renderer.setInstancing(path != 0);
    if (path == 2) renderer.setSplatPixels(0);
    buildBoard(count);
    // The first frames upload the meshes and instances; what is measured is the steady state.
    run.step(2);
    glFinish();

    for (auto _ : state) {
        run.step();
        glFinish();
    }
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["objects"] = 2.0 * count;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int n : {1024, 16384, 65536, 262144})
        for (int path : {1, 2, 0}) b->Args({n, path});
}

} // namespace

BENCHMARK(BM_DrawBoard)->Apply(sizes)->ArgNames({"tiles", "path"})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

BENCHMARK_MAIN();
