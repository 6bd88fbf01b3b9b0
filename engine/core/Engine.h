#pragma once
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/EngineConfig.h"
#include "engine/core/FrameHook.h"
#include "engine/core/Guarded.h"
#include "engine/core/InputState.h"
#include "engine/core/NameIndex.h"
#include "engine/core/Ref.h"
#include "engine/tasks/TaskScheduler.h"

namespace engine {

class AsyncLoad;
class Behaviour;
class Component;
class DestroyQueue;
class GameObject;
class Scene;
class SceneSwitcher;
using AsyncLoadPtr = std::shared_ptr<AsyncLoad>;

/// The one world of the running game: scenes, lifecycle, the frame, time, input, tasks and
/// services. There is one engine at a time (Engine::current()); tests make one per test.
class Engine {
public:
    using Config = EngineConfig;

    Engine();
    explicit Engine(Config config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine alive now (asserts there is one).
    static Engine& current();
    static Engine* tryCurrent();

    /// Runs one frame of `dt` seconds (clamped to Time::kMaxDeltaTime): input, UI events,
    /// starts, updates, tasks, late updates, layout, drawing, destroys, scene switch.
    void frame(float dt);

    /// Moves game time on by `seconds` between frames, unclamped: the loop slept on a still
    /// screen, nothing moved meanwhile, and waits in seconds must come due on time.
    void passIdleTime(double seconds) {
        if (seconds > 0) time_ += seconds;
    }

    /// Whether a scene load is under way or a torn-down scene's memory still goes (both take
    /// frames to finish).
    bool loading() const;

    InputState& input() { return input_; }
    TaskScheduler& tasks() { return tasks_; }

    float deltaTime() const { return deltaTime_; }
    double time() const { return time_; }
    uint64_t frameCount() const { return frameCount_; }
    float realtimeSinceStartup() const;

    /// The service of type T, made on first use and kept until the engine goes.
    template <class T>
    T& service() {
        if (T* found = findService<T>()) return *found;
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        services_.push_back({&typeid(T), std::type_index(typeid(T)),
                             ErasedPtr(owned.release(), [](void* p) { delete static_cast<T*>(p); })});
        return *raw;
    }
    /// The service of type T if it was made, else null.
    template <class T>
    T* findService() {
        // Type objects are compared by address first: a miss by name costs a string compare.
        for (auto& s : services_)
            if (s.info == &typeid(T)) return static_cast<T*>(s.ptr.get());
        for (auto& s : services_)
            if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.ptr.get());
        return nullptr;
    }

    void addHook(FrameHook* hook);
    void removeHook(FrameHook* hook);

    /// Asks the app to quit after this frame.
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Scenes ---------------------------------------------------------------------------
    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    /// Where GameObject::create puts a root object: the scene being built, else the active one.
    Scene& creationScene() { return building_ ? *building_ : *active_; }
    /// Every loaded scene: the active one, then the persistent one.
    std::vector<Scene*> loadedScenes();
    /// Requests a switch to the named (registered) scene at the end of this frame.
    void requestSceneLoad(std::string canonicalName);
    AsyncLoadPtr requestSceneLoadAsync(std::string canonicalName);
    /// A scene load is asked for or still building.
    bool loadingScene() const;
    int addSceneLoadedListener(std::function<void(Scene&)> listener);
    void removeSceneLoadedListener(int id);
    /// Carries out a requested scene load now instead of at the end of the frame (the app
    /// does this before its first frame, so that the first frame shown draws the scene).
    /// Call between frames only.
    void switchScenesNow() { runSceneSwitch(); }
    /// Runs the starts that wait for the next frame now (the app does this for its first
    /// scene before that scene is first drawn, so that the first frame draws what its starts
    /// made). Call between frames only.
    void runStartsNow() { runStarts(); }
    /// Moves a root object into the scene that survives loads.
    void keepAcrossLoads(GameObject& obj);
    /// Sets the scene that new root objects go to (null: the active scene); returns the old one.
    Scene* swapBuildingScene(Scene* scene) { return std::exchange(building_, scene); }
    /// Moves a root object from `from` to the creation scene and wakes it there.
    void adoptRoot(Scene& from, GameObject& obj);
    /// Scenes woken so far (a load or the start); a service that readied a loading scene's
    /// work reads from it whether that scene has woken.
    uint64_t wakeCount() const { return wakeCount_; }
    /// Runs `fn` once the loading scene's components are all prepared (prepareWake), in a
    /// slice of its own when the frame's budget is spent.
    void whenPrepared(std::function<void()> fn);
    /// As whenPrepared, for work done in steps over several frames: `step` runs once the
    /// loading scene's components are all prepared, then once a slice until it returns true;
    /// it is given the end of the slice's budget. The scene wakes after the last step.
    void whenPreparedSteps(std::function<bool(std::chrono::steady_clock::time_point deadline)> step);
    /// Longest time a background load may build in one frame.
    std::chrono::microseconds buildSliceBudget{8000};

    // Lookups by name -------------------------------------------------------------------
    /// One object of a name group, or (once it went) its creation serial alone: one word.
    using NamedEntry = NameIndex::Entry;
    /// The objects named `name`, in creation order (any scene, shown or not); entries of
    /// objects gone since hold no object.
    using NamedObjects = NameIndex::Objects;
    const NamedObjects* objectsNamed(std::string_view name) const { return names_.find(name); }
    /// Destroys at the end of the frame (what engine::destroy does).
    void queueDestroy(GameObject& obj);
    void queueDestroy(Component& c);
    /// Runs a lifecycle hook or handler; an error ends it with a log line, the game goes on.
    /// Inlined: a board's teardown runs it twice for each of its half a million components.
    template <class Fn>
    static bool guarded(const Component* c, const char* what, Fn&& fn) {
        return engine::guarded(c, what, std::forward<Fn>(fn));
    }

private:
    friend class GameObject;
    friend class Component;
    friend class EnableableComponent;
    friend class Behaviour;
    friend class DestroyQueue;
    friend class SceneSwitcher;

    /// Kept by GameObject: adds the object under its name, returning its creation serial.
    uint64_t nameIndexAdd(GameObject& obj) { return names_.add(obj); }
    void nameIndexRemove(GameObject& obj) { names_.remove(obj); }

    // Lifecycle, kept by GameObject and components
    void activate(Component& c);
    void deactivate(Component& c);
    using ErasedPtr = std::unique_ptr<void, void (*)(void*)>;
    struct ServiceSlot {
        const std::type_info* info;
        std::type_index type;
        ErasedPtr ptr;
    };

    void runStarts();
    void runUpdates(bool late);
    void runDestroys();
    void runSceneSwitch();
    /// Shows the built scene in place of the active one: the old one's objects go, the new
    /// one wakes and the scene-loaded listeners hear of it.
    void replaceActiveScene(std::unique_ptr<Scene> next);
    void wakeObject(GameObject& obj);
    void listUpdate(Behaviour& b);
    void unlistUpdate(Behaviour& b);

    static Engine* current_;

    Config config_;
    InputState input_;
    TaskScheduler tasks_;
    float deltaTime_ = 0;
    double time_ = 0;
    uint64_t frameCount_ = 0;
    std::chrono::steady_clock::time_point startedAt_;
    bool quitRequested_ = false;

    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    Scene* building_ = nullptr;
    uint64_t wakeCount_ = 0;
    std::vector<std::pair<int, std::function<void(Scene&)>>> sceneLoaded_;
    int nextListenerId_ = 1;

    std::vector<Behaviour*> updateList_;
    size_t updateHoles_ = 0;
    std::vector<Ref<Component>> startQueue_;

    NameIndex names_;
    std::unique_ptr<DestroyQueue> destroys_;
    std::unique_ptr<SceneSwitcher> scenes_;

    std::vector<FrameHook*> hooks_;
    std::vector<ServiceSlot> services_;
};

} // namespace engine
