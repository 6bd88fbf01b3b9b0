// Frame time, draw calls and memory of the board renderer: N tiles with a gem on each, drawn
// at 540 x 960 through the GLES back end (offscreen, Mesa's software renderer here).
//
//   build/<dir>/bench/render_bench                       # every size, path and view
//   build/<dir>/bench/render_bench --benchmark_filter='tiles:262144/'
//   bench/render_bench.sh build/<dir>                    # one process per case: peak RSS
//   GM_BENCH_SHOTS=/tmp/shots build/<dir>/bench/render_bench  # a PNG of each case's last frame
//
// Paths: 1 the board's texture where cells are small on screen, full meshes (culled to the
// view) where they are big; 2 the previous renderer (instanced batches of every object, point
// sprites when a batch is tiny on screen); 0 naive (one draw call per object; small boards
// only). Views: 0 the whole board from straight above; 1 close by, tilted, as a player paints.
// Counters: draw calls and triangles of the last frame, instances drawn, bytes uploaded per
// frame, and the process's peak resident memory (meaningful when one case runs per process).
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sys/resource.h>

#include "bench/BenchWindow.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/app/Screenshot.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GlesBackend.h"
#include "engine/render/GridTexture.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

Window* window() { return bench::window("render_bench"); }

double peakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// A square board of `count` tiles in the XZ plane, a gem in each, declared as a grid the way
// board scenes declare theirs.
void buildBoard(int count, int view) {
    int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    GameObject* cam = GameObject::create("Main Camera");
    cam->setTag("MainCamera");
    auto* camera = cam->addComponent<Camera>();
    camera->setFieldOfView(60.0f);
    float half = static_cast<float>(side) * 0.5f;
    if (view == 0) {
        // Far enough that the board's width fills the portrait screen.
        float aspect = 540.0f / 960.0f;
        float distance = half / (std::tan(glm::radians(30.0f)) * aspect) + 1.0f;
        camera->setFarClipPlane(distance * 2.0f);
        cam->transform().setPosition({0, distance, 0});
        cam->transform().setLocalEulerAngles({90, 0, 0});
    } else {
        // About twelve tiles across the screen near the bottom, tilted towards the far edge.
        camera->setFarClipPlane(static_cast<float>(side) * 2.0f + 20.0f);
        cam->transform().setPosition({0, 12.0f, -8.0f});
        cam->transform().setLocalEulerAngles({55, 0, 0});
    }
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
    board->addComponent<GridTexture>(side, side, glm::vec3(-half + 0.5f, 0.0f, -half + 0.5f), glm::vec3(0, 0, 1),
                                     glm::vec3(1, 0, 0));
    for (int i = 0; i < count; ++i) {
        GameObject* t = GameObject::create("tile", &board->transform());
        t->transform().setLocalPosition(
            {static_cast<float>(i / side) - half + 0.5f, 0.0f, static_cast<float>(i % side) - half + 0.5f});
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
    int view = static_cast<int>(state.range(2));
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
    renderer.setGridTextures(path == 1);
    buildBoard(count, view);
    // The first frames upload the meshes and instances; what is measured is the steady state.
    run.step(2);
    glFinish();

    size_t uploaded = 0;
    for (auto _ : state) {
        run.step();
        glFinish();
        uploaded += renderer.stats().bytesUploaded;
    }
    if (const char* dir = std::getenv("GM_BENCH_SHOTS")) {
        glm::ivec2 size = w->drawableSize();
        std::string file = std::string(dir) + "/render_" + std::to_string(count) + "_path" + std::to_string(path) +
                           "_view" + std::to_string(view) + ".png";
        std::string shotError;
        if (!Screenshot::writePng(file, Screenshot::capture(size.x, size.y), size.x, size.y, shotError))
            std::fprintf(stderr, "render_bench: %s\n", shotError.c_str());
    }
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(renderer.stats().triangles);
    state.counters["drawn"] = static_cast<double>(renderer.stats().instancesDrawn);
    state.counters["upload_B"] =
        static_cast<double>(uploaded) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["objects"] = 2.0 * count;
    state.counters["peak_rss_MB"] = peakRssMb();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int n : {1024, 16384, 65536, 262144})
        for (int view : {0, 1}) {
            for (int path : {1, 2}) b->Args({n, path, view});
            if (n <= 16384) b->Args({n, 0, view});
        }
}

} // namespace

BENCHMARK(BM_DrawBoard)
    ->Apply(sizes)
    ->ArgNames({"tiles", "path", "view"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);

BENCHMARK_MAIN();
