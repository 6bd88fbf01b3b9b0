/*
 * Runs the game world one frame at a time and moves components through awake, enable, start,
 * update and disable. Activating a component puts a behaviour in the update list and, unless it
 * needs no start, a reference in the start queue; the frame drains that queue before its updates.
 * Destroys and scene loads asked for during a frame wait until drawing is done, then run in that
 * order. Lists that callbacks may grow are walked by index, and component callbacks go through the
 * guard, so an error in one does not end the frame.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <exception>

#include "engine/core/AsyncLoad.h"
#include "engine/core/Behaviour.h"
#include "engine/core/DestroyQueue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneSwitcher.h"
#include "engine/core/Time.h"

namespace engine {

Engine* Engine::current_ = nullptr;

Engine::Engine() : Engine(Config{}) {}

Engine::Engine(Config config)
    : config_(std::move(config)),
      startedAt_(std::chrono::steady_clock::now()),
      destroys_(std::make_unique<DestroyQueue>(*this)),
      scenes_(std::make_unique<SceneSwitcher>(*this)) {
    assert(!current_ && "only one engine at a time");
    current_ = this;
    TaskScheduler::setErrorReporter([](const std::string& message) { Log::error(message); });
    active_ = std::make_unique<Scene>(config_.firstSceneName);
    // Set directly, since the scene is still empty and has no objects to wake.
    active_->awake_ = true;
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", true);
    persistent_->awake_ = true;
    if (config_.randomSeed != 0) Random::seed(config_.randomSeed);
    else Random::seed(std::random_device{}());
}

Engine::~Engine() {
    // Objects first (their onDestroy may still use services), then services, newest first.
    scenes_->drop();
    destroys_->clearScene(*active_);
    destroys_->clearScene(*persistent_);
    // The two clears destroy at once; this runs what their onDestroy calls queued meanwhile.
    runDestroys();
    // Big subtrees still waiting for their slices are freed here in one go, while the tasks and
    // services still exist.
    destroys_->freeAll();
    tasks_.clear();
    while (!services_.empty()) services_.pop_back();
    // Reset last, so that destructors run by the steps above can still reach the engine through
    // current().
    current_ = nullptr;
}

Engine& Engine::current() {
    assert(current_ && "no engine is running");
    return *current_;
}

Engine* Engine::tryCurrent() { return current_; }

float Engine::realtimeSinceStartup() const {
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - startedAt_).count();
}

// With no component, or one without an object, the line names "engine" instead; a null `why`
// stands for an error that carried no message.
void reportHookFailure(const Component* c, const char* what, const char* why) {
    std::string who = c && c->gameObject() ? c->gameObject()->name() + "." + c->typeName() : std::string("engine");
    Log::error(who + " " + what + " failed" + (why ? std::string(": ") + why : std::string(" with an unknown error")));
}

void Engine::frame(float dt) {
    // Written as a negation so that NaN, which fails every comparison, becomes 0 just as a
    // negative step does.
    if (!(dt >= 0.0f)) dt = 0.0f;
    deltaTime_ = std::min(dt, Time::kMaxDeltaTime);
    time_ += deltaTime_;
    ++frameCount_;
    // The tasks get the new time and frame number before any hook or update of this frame runs.
    tasks_.setClock(time_, frameCount_);

    for (size_t i = 0; i < hooks_.size(); ++i) hooks_[i]->onInput();
    input_.beginFrame();
    for (size_t i = 0; i < hooks_.size(); ++i) hooks_[i]->onUiEvents();
    runStarts();
    runUpdates(false);
    tasks_.tick();
    runUpdates(true);
    for (size_t i = 0; i < hooks_.size(); ++i) hooks_[i]->onLayout();
    for (size_t i = 0; i < hooks_.size(); ++i) hooks_[i]->onDraw();
    runDestroys();
    runSceneSwitch();
    // A subtree torn down earlier in this frame carries this same frame number, so its memory
    // waits for the next frame.
    destroys_->freeSlice(frameCount_);
    for (size_t i = 0; i < hooks_.size(); ++i) hooks_[i]->onFrameEnd();
}

void Engine::addHook(FrameHook* hook) {
    if (std::find(hooks_.begin(), hooks_.end(), hook) == hooks_.end()) hooks_.push_back(hook);
}

void Engine::removeHook(FrameHook* hook) { std::erase(hooks_, hook); }

// Lifecycle ------------------------------------------------------------------------------

void Engine::activate(Component& c) {
    GameObject* obj = c.gameObject();
    if (!obj || c.destroyQueued_ || !obj->activeInHierarchy() || !obj->live()) return;
    if (!c.awoken_) {
        // Set before the call, so that an activation from inside awake does not run awake a second
        // time.
        c.awoken_ = true;
        guarded(&c, "awake", [&] { c.awake(); });
        // awake may have hidden the object or removed the component.
        if (!obj->activeInHierarchy() || c.destroyQueued_) return;
    }
    // enabledCalled_ pairs the hooks: onEnable cannot run again until deactivate has cleared the
    // flag, and onDisable runs only after an onEnable.
    if (!c.enabled() || c.enabledCalled_) return;
    c.enabledCalled_ = true;
    if (c.behaviour_) listUpdate(static_cast<Behaviour&>(c));
    guarded(&c, "onEnable", [&] { c.onEnable(); });
    if (c.startless_) {
        c.started_ = true;
    } else if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        // Held as a Ref, which reads as null in runStarts if the component is gone by then.
        startQueue_.emplace_back(&c);
    }
}

void Engine::deactivate(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    if (c.behaviour_) unlistUpdate(static_cast<Behaviour&>(c));
    guarded(&c, "onDisable", [&] { c.onDisable(); });
}

void Engine::listUpdate(Behaviour& b) {
    if (b.updateSlot_ >= 0) return;
    b.updateSlot_ = static_cast<std::ptrdiff_t>(updateList_.size());
    updateList_.push_back(&b);
}

void Engine::unlistUpdate(Behaviour& b) {
    if (b.updateSlot_ < 0) return;
    // The slot is emptied, not erased: other behaviours keep their indices, and a pass now walking
    // the list neither skips nor repeats one.
    updateList_[static_cast<size_t>(b.updateSlot_)] = nullptr;
    b.updateSlot_ = -1;
    ++updateHoles_;
}

void Engine::runStarts() {
    // Starts queued by a start run in this same pass, before any update.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i].get();
        if (!c) continue;
        // Cleared even when the start is then skipped: a component disabled before its start keeps
        // started_ false, and its next activation can queue it again.
        c->startQueued_ = false;
        if (c->started_ || c->destroyQueued_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        guarded(c, "start", [&] { c->start(); });
    }
    startQueue_.clear();
}

void Engine::runUpdates(bool late) {
    // The count is fixed up front, so a behaviour listed during this pass waits for the next one.
    // Destroyed ones leave null slots, so the list does not shrink under the loop.
    size_t n = updateList_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = updateList_[i];
        if (!b || !b->started_ || b->destroyQueued_ || b->gameObject()->destroyQueued()) continue;
        if (late) guarded(b, "lateUpdate", [&] { b->lateUpdate(); });
        else guarded(b, "update", [&] { b->update(); });
    }
    // Packing waits for the end of the late pass, when no loop is using the indices, and for holes
    // to fill over half the list. With 65 holes, 129 entries are packed (130 > 129) but 130 are
    // not.
    if (late && updateHoles_ > 64 && updateHoles_ * 2 > updateList_.size()) {
        std::erase(updateList_, nullptr);
        for (size_t i = 0; i < updateList_.size(); ++i) updateList_[i]->updateSlot_ = static_cast<std::ptrdiff_t>(i);
        updateHoles_ = 0;
    }
}

void Engine::queueDestroy(GameObject& obj) { destroys_->queue(obj); }

void Engine::queueDestroy(Component& c) { destroys_->queue(c); }

void Engine::runDestroys() { destroys_->run(); }

// Scenes ---------------------------------------------------------------------------------

std::vector<Scene*> Engine::loadedScenes() { return {active_.get(), persistent_.get()}; }

void Engine::requestSceneLoad(std::string canonicalName) { scenes_->request(std::move(canonicalName)); }

AsyncLoadPtr Engine::requestSceneLoadAsync(std::string canonicalName) {
    return scenes_->requestAsync(std::move(canonicalName));
}

bool Engine::loadingScene() const { return scenes_->busy(); }

// Stays true longer than loadingScene(): also while the switcher holds a scene or dead subtrees
// are still being freed.
bool Engine::loading() const { return scenes_->busy() || scenes_->holdsScene() || destroys_->freeing(); }

// Wraps `fn` as a step that ignores the deadline and reports itself finished after one run.
void Engine::whenPrepared(std::function<void()> fn) {
    scenes_->whenPreparedSteps([fn = std::move(fn)](std::chrono::steady_clock::time_point) {
        fn();
        return true;
    });
}

void Engine::whenPreparedSteps(std::function<bool(std::chrono::steady_clock::time_point deadline)> step) {
    scenes_->whenPreparedSteps(std::move(step));
}

int Engine::addSceneLoadedListener(std::function<void(Scene&)> listener) {
    int id = nextListenerId_++;
    sceneLoaded_.emplace_back(id, std::move(listener));
    return id;
}

void Engine::removeSceneLoadedListener(int id) {
    std::erase_if(sceneLoaded_, [id](const auto& p) { return p.first == id; });
}

void Engine::keepAcrossLoads(GameObject& obj) {
    if (obj.scene() == persistent_.get()) return;
    if (obj.transform().parent()) {
        Log::warning("dontDestroyOnLoad: " + obj.name() + " is not a root object; it is moved to the root");
    }
    // Detaching hands over ownership, so the object stays alive between leaving its old place and
    // joining the persistent roots.
    std::unique_ptr<GameObject> owned = obj.transform().detach();
    owned->setScene(persistent_.get());
    persistent_->roots_.push_back(std::move(owned));
}

void Engine::adoptRoot(Scene& from, GameObject& obj) {
    auto it = std::find_if(from.roots_.begin(), from.roots_.end(), [&](const auto& p) { return p.get() == &obj; });
    // An object that is not a root of `from` is left where it is.
    if (it == from.roots_.end()) return;
    std::unique_ptr<GameObject> owned = std::move(*it);
    from.roots_.erase(it);
    Scene& to = creationScene();
    owned->setScene(&to);
    to.roots_.push_back(std::move(owned));
    if (obj.live() && obj.activeInHierarchy()) obj.propagateActivity(true);
}

void Engine::wakeObject(GameObject& obj) {
    // An inactive object is skipped with its whole subtree; its components do not awake here.
    // Otherwise an object's own components wake before its children.
    if (!obj.activeSelf() || obj.destroyQueued()) return;
    // Index-based: awake may add children or components.
    for (size_t i = 0; i < obj.components_.size(); ++i) activate(*obj.components_[i]);
    for (int i = 0; i < obj.transform().childCount(); ++i) wakeObject(*obj.transform().child(i)->gameObject());
}

void Engine::replaceActiveScene(std::unique_ptr<Scene> next) {
    // The old scene's objects go now (their tasks with them); persistent ones stay.
    for (size_t i = 0; i < hooks_.size(); ++i) hooks_[i]->onSceneClearing();
    destroys_->clearScene(*active_);
    // Runs while the old scene is still the active one, so destroys queued by its onDestroy calls
    // finish before the new scene takes its place.
    runDestroys();
    active_ = std::move(next);
    active_->awake_ = true;
    for (size_t i = 0; i < active_->roots_.size(); ++i) wakeObject(*active_->roots_[i]);
    // Counted after the roots have woken and before the listeners run, so a listener already sees
    // the new count.
    ++wakeCount_;
    // A copy, so listeners may add or remove listeners while it is walked; such changes take
    // effect at the next switch.
    auto listeners = sceneLoaded_;
    for (auto& listener : listeners) {
        auto& fn = listener.second; // a plain reference: clang 14 cannot capture structured bindings
        guarded(nullptr, "scene-loaded listener", [&] { fn(*active_); });
    }
}

void Engine::runSceneSwitch() { scenes_->run(); }

} // namespace engine
