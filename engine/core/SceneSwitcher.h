#pragma once
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AsyncLoad.h"
#include "engine/core/SceneBuild.h"

namespace engine {

class Engine;
class GameObject;
class Scene;

/// Scene loads: a direct load builds its scene at the end of the frame it was asked in; a
/// background load builds it a budget's worth a frame, then readies its components' wake a
/// budget's worth a frame, and the engine shows it once it is allowed to.
class SceneSwitcher {
public:
    explicit SceneSwitcher(Engine& engine);
    ~SceneSwitcher();
    SceneSwitcher(const SceneSwitcher&) = delete;
    SceneSwitcher& operator=(const SceneSwitcher&) = delete;

    void request(std::string canonicalName) { pending_ = std::move(canonicalName); }
    AsyncLoadPtr requestAsync(std::string canonicalName);
    /// A load is asked for or still building.
    bool busy() const { return !pending_.empty() || !queue_.empty(); }
    /// A background scene is built or being built.
    bool holdsScene() const { return scene_ != nullptr; }
    /// Work to run once the loading scene's components are all prepared, once a slice until
    /// it returns true; it is given the end of the slice's budget.
    void whenPreparedSteps(std::function<bool(std::chrono::steady_clock::time_point)> step) {
        prepared_.push_back(std::move(step));
    }
    /// One frame's step: carries out a direct load, or moves the first background load on
    /// and shows its scene once it is ready.
    void run();
    /// Forgets the background scene and its build (the engine is going).
    void drop();

private:
    std::unique_ptr<Scene> buildNow(const std::string& name);
    /// Prepares a scene built at once (a direct load) for its wake, all in one go.
    void prepareNow(Scene& scene);
    /// One slice of preparing the built background scene; true once it is all prepared.
    bool prepareSlice(std::chrono::steady_clock::time_point sliceStart);
    void resetPrepare();
    /// Readies one shown object's components for their wake and queues its children.
    static void prepareObject(GameObject& obj, std::vector<GameObject*>& stack);

    struct PendingAsync {
        AsyncLoadPtr op;
        std::string name;
    };

    Engine& engine_;
    std::string pending_;
    std::deque<PendingAsync> queue_;
    std::unique_ptr<Scene> scene_;
    SceneBuild build_;
    bool built_ = false;
    /// Preparing the built scene's wake: the objects left to visit, then the calls after it.
    std::vector<GameObject*> prepareStack_;
    bool preparedAll_ = false;
    bool prepareStarted_ = false;
    std::vector<std::function<bool(std::chrono::steady_clock::time_point)>> prepared_;
};

} // namespace engine
