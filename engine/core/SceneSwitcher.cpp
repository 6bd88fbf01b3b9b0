#include "engine/core/SceneSwitcher.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {

SceneSwitcher::SceneSwitcher(Engine& engine) : engine_(engine) {}

SceneSwitcher::~SceneSwitcher() = default;

void SceneSwitcher::prepareObject(GameObject& obj, std::vector<GameObject*>& stack) {
    if (!obj.activeSelf() || obj.destroyQueued()) return;
    for (auto& c : obj.components())
        if (c->enabled() && !c->destroyQueued()) c->prepareWake();
    Transform& t = obj.transform();
    for (int i = t.childCount(); i-- > 0;) stack.push_back(t.child(i)->gameObject());
}
AsyncLoadPtr SceneSwitcher::requestAsync(std::string canonicalName) {
    auto op = std::make_shared<AsyncLoad>(canonicalName);
    queue_.push_back({op, std::move(canonicalName)});
    return op;
}

void SceneSwitcher::drop() {
    scene_.reset();
    build_ = SceneBuild();
}

std::unique_ptr<Scene> SceneSwitcher::buildNow(const std::string& name) {
    const SceneManager::Builder* builder = SceneManager::findBuilder(name);
    auto scene = std::make_unique<Scene>(name);
    if (!builder) return scene;
    Scene* saved = engine_.swapBuildingScene(scene.get());
    try {
        SceneBuild build = (*builder)(*scene);
        while (build.step()) {
        }
    } catch (const std::exception& e) {
        Log::error("building scene " + name + " failed: " + e.what());
    }
    engine_.swapBuildingScene(saved);
    return scene;
}

void SceneSwitcher::resetPrepare() {
    prepareStack_.clear();
    prepareStack_.shrink_to_fit();
    preparedAll_ = false;
    prepareStarted_ = false;
}

// A direct load readies its scene's wake as a background load does, all at once: a big
// board's colliders then wait in one index laid out in one go rather than joining one by one
// and leaving the index to the first ray.
void SceneSwitcher::prepareNow(Scene& scene) {
    Scene* saved = engine_.swapBuildingScene(&scene);
    std::vector<GameObject*> stack;
    for (int i = scene.rootCount(); i-- > 0;) stack.push_back(scene.root(i));
    while (!stack.empty()) {
        GameObject* obj = stack.back();
        stack.pop_back();
        prepareObject(*obj, stack);
    }
    while (!prepared_.empty()) {
        auto calls = std::exchange(prepared_, {});
        for (auto& fn : calls)
            while (!fn(std::chrono::steady_clock::time_point::max())) {
            }
    }
    engine_.swapBuildingScene(saved);
}

// The built scene's components get their wake ready, a budget's worth per frame: a board of
// many thousands of tiles then wakes by flipping flags rather than indexing every tile in
// the frame it is shown.
bool SceneSwitcher::prepareSlice(std::chrono::steady_clock::time_point sliceStart) {
    const auto budget = engine_.buildSliceBudget;
    const auto spent = [&] { return std::chrono::steady_clock::now() - sliceStart >= budget; };
    if (!prepareStarted_) {
        prepareStarted_ = true;
        for (int i = scene_->rootCount(); i-- > 0;) prepareStack_.push_back(scene_->root(i));
    }
    Scene* saved = engine_.swapBuildingScene(scene_.get());
    int visited = 0;
    while (!prepareStack_.empty()) {
        // The clock is read every few hundred objects: reading it costs more than a tile.
        if (++visited % 256 == 0 && spent()) {
            engine_.swapBuildingScene(saved);
            return false;
        }
        GameObject* obj = prepareStack_.back();
        prepareStack_.pop_back();
        prepareObject(*obj, prepareStack_);
    }
    if (!prepared_.empty()) {
        // The calls may be long (an index of the whole board): a frame of their own unless
        // this one has barely begun, and the wake in the next.
        if (visited > 256 && spent()) {
            engine_.swapBuildingScene(saved);
            return false;
        }
        // Work in steps (a board's ray index) goes on in the next slices until it is done.
        const auto deadline = sliceStart + budget;
        auto calls = std::exchange(prepared_, {});
        decltype(calls) left;
        for (auto& fn : calls)
            if ((!left.empty() && spent()) || !fn(deadline)) left.push_back(std::move(fn));
        for (auto& fn : prepared_) left.push_back(std::move(fn)); // asked for by the calls
        prepared_ = std::move(left);
        engine_.swapBuildingScene(saved);
        if (!prepared_.empty()) return false;
        preparedAll_ = true;
        return !spent();
    }
    engine_.swapBuildingScene(saved);
    preparedAll_ = true;
    // A long last slice leaves the wake to the next frame.
    return visited <= 256 || !spent();
}

void SceneSwitcher::run() {
    if (!pending_.empty()) {
        std::string name = std::exchange(pending_, {});
        // A direct load wins over background loads requested before it.
        drop();
        resetPrepare();
        for (auto& p : queue_) p.op->done_ = true;
        queue_.clear();
        std::unique_ptr<Scene> next = buildNow(name);
        prepareNow(*next);
        engine_.replaceActiveScene(std::move(next));
        return;
    }
    if (queue_.empty()) return;
    PendingAsync& job = queue_.front();
    if (!scene_) {
        const SceneManager::Builder* builder = SceneManager::findBuilder(job.name);
        scene_ = std::make_unique<Scene>(job.name);
        built_ = !builder;
        if (builder) {
            engine_.swapBuildingScene(scene_.get());
            try {
                build_ = (*builder)(*scene_);
            } catch (const std::exception& e) {
                Log::error("building scene " + job.name + " failed: " + e.what());
                built_ = true;
            }
            engine_.swapBuildingScene(nullptr);
        }
    }
    const auto sliceStart = std::chrono::steady_clock::now();
    if (!built_) {
        engine_.swapBuildingScene(scene_.get());
        try {
            int slices = 0;
            while (build_.step()) {
                job.op->progress_ = std::min(build_.progress(), 1.0f) * 0.9f;
                if (std::chrono::steady_clock::now() - sliceStart >= engine_.buildSliceBudget) break;
                if (job.op->maxSlicesPerFrame > 0 && ++slices >= job.op->maxSlicesPerFrame) break;
            }
            if (build_.done()) built_ = true;
        } catch (const std::exception& e) {
            Log::error("building scene " + job.name + " failed: " + e.what());
            built_ = true;
        }
        engine_.swapBuildingScene(nullptr);
        if (!built_) return;
    }
    if (!preparedAll_) {
        if (!prepareSlice(sliceStart)) return;
    }
    job.op->progress_ = 0.9f;
    if (!job.op->allowSceneActivation) return;
    AsyncLoadPtr op = job.op;
    queue_.pop_front();
    build_ = SceneBuild();
    resetPrepare();
    engine_.replaceActiveScene(std::move(scene_));
    op->progress_ = 1.0f;
    op->done_ = true;
}

} // namespace engine
