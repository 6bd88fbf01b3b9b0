// Frame time of a finished picture with every gem sparkling in the win sequence's wave,
// against the same board with no effects, drawn at 540 x 960 through the GLES back end
// (offscreen, Mesa's software renderer here).
//
//   build/<dir>/bench/sparkle_bench
//
// Each gem carries the game's sparkle (6 particles a second-long burst, looping). In the
// wave gem i starts 0.1 s after gem i - 1; once the whole wave is under way gem i bursts at
// i × 0.1 s past each whole second, which is what the measured board is set to.
// Effects 2 is a board being painted: every gem sparkled once when it was placed and its burst
// has long faded, which should cost as little as no effects.
// Effects 3 is the wave with the game's sparkles sized for the screen (each at least 3.5 % of
// the screen's height at its brightest, so a board of small tiles draws far bigger stars).
// Args: gems, effects (0 none, 1 the wave, 2 faded bursts, 3 the wave sized for the screen). Counters: live particles, KiB uploaded in the last frame.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "bench/BenchWindow.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GlesBackend.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

Window* window() { return bench::window("sparkle_bench"); }

// A square board of `count` tiles, a gem with a sparkle on each, seen from straight above.
std::vector<ParticleSystem*> buildBoard(int count) {
    int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    GameObject* cam = GameObject::create("Main Camera");
    cam->setTag("MainCamera");
    auto* camera = cam->addComponent<Camera>();
    camera->setFieldOfView(45.0f);
    float half = static_cast<float>(side) * 0.5f;
    float distance = half / (std::tan(glm::radians(22.5f)) * (540.0f / 960.0f)) + 1.0f;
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
    std::vector<ParticleSystem*> sparkles;
    GameObject* board = GameObject::create("colors");
    for (int i = 0; i < count; ++i) {
        GameObject* t = GameObject::create("tile", &board->transform());
        t->transform().setLocalPosition(
            {static_cast<float>(i % side) - half + 0.5f, 0.0f, static_cast<float>(i / side) - half + 0.5f});
        t->transform().setLocalScale(glm::vec3(0.95f, 1.0f, 0.95f));
        size_t k = static_cast<size_t>((i % side + i / side) % 8);
        t->addComponent<MeshRenderer>(Mesh::tile(), tiles[k]);
        GameObject* g = GameObject::create("diamond", &t->transform());
        g->transform().setLocalScale(glm::vec3(0.8f, 0.7f, 0.8f));
        GameObject* gem = GameObject::create("gem", &g->transform());
        gem->addComponent<MeshRenderer>(Mesh::gem(), gems[k]);
        GameObject* s = GameObject::create("sparkle", &g->transform());
        s->transform().setLocalPosition({0.0f, 0.35f, 0.0f});
        auto* ps = s->addComponent<ParticleSystem>();
        ps->setPlayOnAwake(false);
        ps->settings().burstCount = 6;
        ps->settings().duration = 1.0f;
        ps->settings().lifetime = 0.55f;
        ps->settings().size = 0.6f;
        ps->settings().speed = 0.35f;
        sparkles.push_back(ps);
    }
    return sparkles;
}

void BM_SparkleWave(benchmark::State& state) {
    Window* w = window();
    if (!w) {
        state.SkipWithError("no GL window");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    const int64_t effects = state.range(1);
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
    std::vector<ParticleSystem*> sparkles = buildBoard(count);
    run.step(2);
    if (effects == 1 || effects == 3)
        for (size_t i = 0; i < sparkles.size(); ++i) {
            if (effects == 3) sparkles[i]->settings().minScreenSize = 0.035f;
            sparkles[i]->setStartDelay(std::fmod(static_cast<float>(i) * 0.1f, 1.0f));
            sparkles[i]->setLoop(true);
            sparkles[i]->play();
        }
    if (effects == 2)
        for (ParticleSystem* ps : sparkles) ps->play();
    // A second and a half: every gem has burst and the wave is in its steady state.
    run.step(90);
    glFinish();
    for (auto _ : state) {
        run.step();
        glFinish();
    }
    size_t live = 0;
    for (ParticleSystem* ps : sparkles) live += static_cast<size_t>(ps->particleCount());
    state.counters["particles"] = static_cast<double>(live);
    state.counters["upload_kb"] = static_cast<double>(renderer.stats().bytesUploaded) / 1024.0;
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_SparkleWave)
    ->ArgsProduct({{2240, 6912, 65536}, {0, 1, 2, 3}})
    ->ArgNames({"gems", "effects"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);

BENCHMARK_MAIN();
