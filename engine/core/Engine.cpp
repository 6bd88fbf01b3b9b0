#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <exception>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace engine {

Engine* Engine::current_ = nullptr;

Engine::Engine() : Engine(Config{}) {}

Engine::Engine(Config config) : config_(std::move(config)), startedAt_(std::chrono::steady_clock::now()) {
    assert(!current_ && "only one engine at a time");
    current_ = this;
    TaskScheduler::setErrorReporter([](const std::string& message) { Log::error(message); });
    active_ = std::make_unique<Scene>(config_.firstSceneName);
    active_->awake_ = true;
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", true);
    persistent_->awake_ = true;
    if (config_.randomSeed != 0) Random::seed(config_.randomSeed);
    else Random::seed(std::random_device{}());
}

Engine::~Engine() {
    // Objects first (their onDestroy may still use services), then services, newest first.
    asyncScene_.reset();
    asyncBuild_ = SceneBuild();
    clearScene(*active_);
    clearScene(*persistent_);
    runDestroys();
    freeGraveyard(std::chrono::steady_clock::time_point::max());
    tasks_.clear();
    while (!services_.empty()) services_.pop_back();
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

void Engine::reportFailure(const Component* c, const char* what, const char* why) {
    std::string who = c && c->gameObject() ? c->gameObject()->name() + "." + c->typeName() : std::string("engine");
    Log::error(who + " " + what + " failed" + (why ? std::string(": ") + why : std::string(" with an unknown error")));
}

void Engine::frame(float dt) {
    if (!(dt >= 0.0f)) dt = 0.0f;
    deltaTime_ = std::min(dt, Time::kMaxDeltaTime);
    time_ += deltaTime_;
    ++frameCount_;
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
    // The memory of a torn-down board goes a slice a frame, from the frame after its teardown.
    if (!graveyard_.empty() && graveyardFrame_ != frameCount_)
        freeGraveyard(std::chrono::steady_clock::now() + kGraveyardSlice);
    for (size_t i = 0; i < hooks_.size(); ++i) hooks_[i]->onFrameEnd();
}

void Engine::addHook(FrameHook* hook) {
    if (std::find(hooks_.begin(), hooks_.end(), hook) == hooks_.end()) hooks_.push_back(hook);
}

void Engine::removeHook(FrameHook* hook) { std::erase(hooks_, hook); }

// Lookups by name ------------------------------------------------------------------------

const Engine::NamedObjects* Engine::objectsNamed(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &it->second.entries;
}

uint64_t Engine::NamedEntry::serial() const {
    if (word_ & 1) return static_cast<uint64_t>(word_ >> 1);
    return reinterpret_cast<const GameObject*>(word_)->serial_;
}

namespace {
bool serialBefore(const Engine::NamedEntry& e, uint64_t s) { return e.serial() < s; }
} // namespace

Engine::NameGroup* Engine::nameGroup(const GameObject& obj, bool make) {
    // Names are interned: the object's name text is the key's identity, so a board's tiles
    // find their groups by its address, without hashing the text.
    const std::string* key = &obj.name();
    if (auto at = groupOfText_.find(key); at != groupOfText_.end()) return at->second;
    auto it = byName_.find(obj.name());
    if (it == byName_.end()) {
        if (!make) return nullptr;
        it = byName_.emplace(obj.name(), NameGroup{}).first;
    }
    groupOfText_.emplace(key, &it->second);
    return &it->second;
}

void Engine::dropNameGroup(const GameObject& obj) {
    groupOfText_.erase(&obj.name());
    byName_.erase(obj.name());
}

uint64_t Engine::nameIndexAdd(GameObject& obj) {
    if (!obj.serial_) obj.serial_ = nextSerial_++;
    const uint64_t serial = obj.serial_;
    NameGroup& g = *nameGroup(obj, true);
    NamedObjects& e = g.entries;
    // New objects have the highest serial; a renamed one keeps its own and goes in its place.
    if (e.empty() || e.back().serial() < serial) {
        e.emplace_back(&obj);
    } else {
        auto at = std::lower_bound(e.begin(), e.end(), serial, serialBefore);
        if (at != e.end() && at->serial() == serial) {
            if (!at->object()) --g.holes;
            *at = NamedEntry(&obj);
        } else {
            e.insert(at, NamedEntry(&obj));
            g.lastGone = NameGroup::kNone;
        }
    }
    return serial;
}

void Engine::nameIndexRemove(GameObject& obj) {
    NameGroup* found = nameGroup(obj, false);
    if (!found) return;
    NameGroup& g = *found;
    NamedObjects& e = g.entries;
    if (!e.empty() && e.back().object() == &obj) {
        // The newest goes first when a scene is cleared: no search, and the holes it uncovers go too.
        e.pop_back();
        while (!e.empty() && !e.back().object()) {
            e.pop_back();
            --g.holes;
        }
        if (e.empty()) dropNameGroup(obj);
        return;
    }
    // Objects going newest first behind a newer one of their name that stays (a board's tiles
    // behind the palette button of their number): each sits just before the last one gone.
    size_t at;
    if (g.lastGone != NameGroup::kNone && g.lastGone > 0 && g.lastGone <= e.size() &&
        e[g.lastGone - 1].object() == &obj) {
        at = g.lastGone - 1;
    } else {
        auto it = std::lower_bound(e.begin(), e.end(), obj.serial_, serialBefore);
        if (it == e.end() || it->object() != &obj) return;
        at = static_cast<size_t>(it - e.begin());
    }
    e[at].clear();
    g.lastGone = at;
    // Holes are swept once they are half the group: removing a whole board stays linear.
    if (++g.holes * 2 < e.size()) return;
    std::erase_if(e, [](const NamedEntry& n) { return n.object() == nullptr; });
    g.holes = 0;
    g.lastGone = NameGroup::kNone;
    if (e.empty()) dropNameGroup(obj);
}

// Lifecycle ------------------------------------------------------------------------------

void Engine::activate(Component& c) {
    GameObject* obj = c.gameObject();
    if (!obj || c.destroyQueued_ || !obj->activeInHierarchy() || !obj->live()) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        guarded(&c, "awake", [&] { c.awake(); });
        // awake may have hidden the object or removed the component.
        if (!obj->activeInHierarchy() || c.destroyQueued_) return;
    }
    if (!c.enabled() || c.enabledCalled_) return;
    c.enabledCalled_ = true;
    if (c.behaviour_) listUpdate(static_cast<Behaviour&>(c));
    guarded(&c, "onEnable", [&] { c.onEnable(); });
    if (c.startless_) {
        c.started_ = true;
    } else if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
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
    updateList_[static_cast<size_t>(b.updateSlot_)] = nullptr;
    b.updateSlot_ = -1;
    ++updateHoles_;
}

void Engine::runStarts() {
    // Starts queued by a start run in this same pass, before any update.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i].get();
        if (!c) continue;
        c->startQueued_ = false;
        if (c->started_ || c->destroyQueued_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        guarded(c, "start", [&] { c->start(); });
    }
    startQueue_.clear();
}

void Engine::runUpdates(bool late) {
    size_t n = updateList_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = updateList_[i];
        if (!b || !b->started_ || b->destroyQueued_ || b->gameObject()->destroyQueued()) continue;
        if (late) guarded(b, "lateUpdate", [&] { b->lateUpdate(); });
        else guarded(b, "update", [&] { b->update(); });
    }
    if (late && updateHoles_ > 64 && updateHoles_ * 2 > updateList_.size()) {
        std::erase(updateList_, nullptr);
        for (size_t i = 0; i < updateList_.size(); ++i) updateList_[i]->updateSlot_ = static_cast<std::ptrdiff_t>(i);
        updateHoles_ = 0;
    }
}

void Engine::queueDestroy(GameObject& obj) {
    if (obj.destroyQueued_) return;
    obj.destroyQueued_ = true;
    destroyQueue_.emplace_back(&obj);
}

void Engine::queueDestroy(Component& c) {
    if (c.destroyQueued_) return;
    c.destroyQueued_ = true;
    componentDestroyQueue_.emplace_back(&c);
}

void Engine::runDestroys() {
    // A destroy that runs an onDestroy may queue more; keep going until none is left.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& ref : comps)
            if (Component* c = ref.get()) destroyComponentNow(*c);
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& ref : objs)
            if (GameObject* o = ref.get()) destroyNow(*o);
    }
}

void Engine::destroyComponentNow(Component& c) {
    GameObject* obj = c.gameObject();
    deactivate(c);
    if (c.awoken_) guarded(&c, "onDestroy", [&] { c.onDestroy(); });
    tasks_.stopAll(&c);
    auto& list = obj->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
}

void Engine::destroyNow(GameObject& obj) {
    // Children go first, then the object; its memory goes with its parent's child list, or
    // over the next frames for a big subtree (see freeGraveyard).
    struct Walk {
        Engine& e;
        size_t objects = 0;
        void down(GameObject& o) {
            for (int i = o.transform().childCount() - 1; i >= 0; --i) down(*o.transform().child(i)->gameObject());
            auto& list = o.components_;
            for (size_t i = 0; i < list.size(); ++i) e.deactivate(*list[i]);
            for (size_t i = 0; i < list.size(); ++i) {
                Component* c = list[i].get();
                if (c->awoken_) guarded(c, "onDestroy", [&] { c->onDestroy(); });
            }
            for (size_t i = 0; i < list.size(); ++i) {
                e.tasks_.stopAll(list[i].get());
                list[i]->destroyQueued_ = true;
                list[i]->kill();
            }
            o.kill();
            e.nameIndexRemove(o);
            ++objects;
        }
    };
    Walk walk{*this};
    walk.down(obj);
    std::unique_ptr<GameObject> owned = obj.transform().detach();
    if (!owned || walk.objects < kFreeLaterObjects) return;
    // Nothing can reach the dead objects any more (callbacks, lookups, indexes and tasks are
    // done with them); they forget their scene, which may go before they do.
    std::vector<GameObject*> open{owned.get()};
    while (!open.empty()) {
        GameObject* o = open.back();
        open.pop_back();
        o->scene_ = nullptr;
        if (auto* kids = o->transform().childList())
            for (auto& k : *kids) open.push_back(k.get());
    }
    graveyard_.push_back(std::move(owned));
    graveyardFrame_ = frameCount_;
}

void Engine::freeGraveyard(std::chrono::steady_clock::time_point deadline) {
    size_t freed = 0;
    while (!graveyard_.empty()) {
        if ((++freed & 255) == 0 && std::chrono::steady_clock::now() >= deadline) return;
        // Newest first, leaves before their parents: the last child of the last child.
        Transform* t = &graveyard_.back()->transform();
        while (t->childCount() > 0) t = t->child(t->childCount() - 1);
        if (t == &graveyard_.back()->transform()) graveyard_.pop_back();
        else t->detach().reset();
    }
}

void Engine::clearScene(Scene& scene) {
    while (!scene.roots_.empty()) {
        GameObject& root = *scene.roots_.back();
        destroyNow(root);
    }
}

// Scenes ---------------------------------------------------------------------------------

std::vector<Scene*> Engine::loadedScenes() { return {active_.get(), persistent_.get()}; }

void Engine::requestSceneLoad(std::string canonicalName) { pendingLoad_ = std::move(canonicalName); }

AsyncLoadPtr Engine::requestSceneLoadAsync(std::string canonicalName) {
    auto op = std::make_shared<AsyncLoad>(canonicalName);
    asyncQueue_.push_back({op, std::move(canonicalName)});
    return op;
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
    std::unique_ptr<GameObject> owned = obj.transform().detach();
    owned->setScene(persistent_.get());
    persistent_->roots_.push_back(std::move(owned));
}

void Engine::adoptRoot(Scene& from, GameObject& obj) {
    auto it = std::find_if(from.roots_.begin(), from.roots_.end(), [&](const auto& p) { return p.get() == &obj; });
    if (it == from.roots_.end()) return;
    std::unique_ptr<GameObject> owned = std::move(*it);
    from.roots_.erase(it);
    Scene& to = creationScene();
    owned->setScene(&to);
    to.roots_.push_back(std::move(owned));
    if (obj.live() && obj.activeInHierarchy()) obj.propagateActivity(true);
}

std::unique_ptr<Scene> Engine::buildSceneNow(const std::string& name) {
    const SceneManager::Builder* builder = SceneManager::findBuilder(name);
    auto scene = std::make_unique<Scene>(name);
    if (!builder) return scene;
    Scene* saved = building_;
    building_ = scene.get();
    try {
        SceneBuild build = (*builder)(*scene);
        while (build.step()) {
        }
    } catch (const std::exception& e) {
        Log::error("building scene " + name + " failed: " + e.what());
    }
    building_ = saved;
    return scene;
}

void Engine::wakeObject(GameObject& obj) {
    if (!obj.activeSelf() || obj.destroyQueued()) return;
    // Index-based: awake may add children or components.
    for (size_t i = 0; i < obj.components_.size(); ++i) activate(*obj.components_[i]);
    for (int i = 0; i < obj.transform().childCount(); ++i) wakeObject(*obj.transform().child(i)->gameObject());
}

void Engine::resetPrepare() {
    prepareStack_.clear();
    prepareStack_.shrink_to_fit();
    asyncPrepared_ = false;
    prepareStarted_ = false;
}

void Engine::prepareObject(GameObject& obj, std::vector<GameObject*>& stack) {
    if (!obj.activeSelf() || obj.destroyQueued()) return;
    for (auto& c : obj.components_)
        if (c->enabled() && !c->destroyQueued_) c->prepareWake();
    Transform& t = obj.transform();
    for (int i = t.childCount(); i-- > 0;) stack.push_back(t.child(i)->gameObject());
}

// A direct load readies its scene's wake as a background load does, all at once: a big
// board's colliders then wait in one index laid out in one go rather than joining one by one
// and leaving the index to the first ray.
void Engine::prepareNow(Scene& scene) {
    Scene* saved = std::exchange(building_, &scene);
    std::vector<GameObject*> stack;
    for (size_t i = scene.roots_.size(); i-- > 0;) stack.push_back(scene.roots_[i].get());
    while (!stack.empty()) {
        GameObject* obj = stack.back();
        stack.pop_back();
        prepareObject(*obj, stack);
    }
    while (!preparedCalls_.empty()) {
        auto calls = std::exchange(preparedCalls_, {});
        for (auto& fn : calls)
            while (!fn(std::chrono::steady_clock::time_point::max())) {
            }
    }
    building_ = saved;
}

// The built scene's components get their wake ready, a budget's worth per frame: a board of
// many thousands of tiles then wakes by flipping flags rather than indexing every tile in
// the frame it is shown.
bool Engine::prepareSlice(std::chrono::steady_clock::time_point sliceStart) {
    const auto spent = [&] { return std::chrono::steady_clock::now() - sliceStart >= buildSliceBudget; };
    if (!prepareStarted_) {
        prepareStarted_ = true;
        for (size_t i = asyncScene_->roots_.size(); i-- > 0;) prepareStack_.push_back(asyncScene_->roots_[i].get());
    }
    Scene* saved = std::exchange(building_, asyncScene_.get());
    int visited = 0;
    while (!prepareStack_.empty()) {
        // The clock is read every few hundred objects: reading it costs more than a tile.
        if (++visited % 256 == 0 && spent()) {
            building_ = saved;
            return false;
        }
        GameObject* obj = prepareStack_.back();
        prepareStack_.pop_back();
        prepareObject(*obj, prepareStack_);
    }
    if (!preparedCalls_.empty()) {
        // The calls may be long (an index of the whole board): a frame of their own unless
        // this one has barely begun, and the wake in the next.
        if (visited > 256 && spent()) {
            building_ = saved;
            return false;
        }
        // Work in steps (a board's ray index) goes on in the next slices until it is done.
        const auto deadline = sliceStart + buildSliceBudget;
        auto calls = std::exchange(preparedCalls_, {});
        decltype(calls) left;
        for (auto& fn : calls)
            if ((!left.empty() && spent()) || !fn(deadline)) left.push_back(std::move(fn));
        for (auto& fn : preparedCalls_) left.push_back(std::move(fn)); // asked for by the calls
        preparedCalls_ = std::move(left);
        building_ = saved;
        if (!preparedCalls_.empty()) return false;
        asyncPrepared_ = true;
        return !spent();
    }
    building_ = saved;
    asyncPrepared_ = true;
    // A long last slice leaves the wake to the next frame.
    return visited <= 256 || !spent();
}

void Engine::replaceActiveScene(std::unique_ptr<Scene> next) {
    // The old scene's objects go now (their tasks with them); persistent ones stay.
    for (size_t i = 0; i < hooks_.size(); ++i) hooks_[i]->onSceneClearing();
    clearScene(*active_);
    runDestroys();
    active_ = std::move(next);
    active_->awake_ = true;
    for (size_t i = 0; i < active_->roots_.size(); ++i) wakeObject(*active_->roots_[i]);
    ++wakeCount_;
    auto listeners = sceneLoaded_;
    for (auto& listener : listeners) {
        auto& fn = listener.second;  // a plain reference: clang 14 cannot capture structured bindings
        guarded(nullptr, "scene-loaded listener", [&] { fn(*active_); });
    }
}

void Engine::runSceneSwitch() {
    if (!pendingLoad_.empty()) {
        std::string name = std::exchange(pendingLoad_, {});
        // A direct load wins over background loads requested before it.
        asyncScene_.reset();
        asyncBuild_ = SceneBuild();
        resetPrepare();
        for (auto& p : asyncQueue_) p.op->done_ = true;
        asyncQueue_.clear();
        std::unique_ptr<Scene> next = buildSceneNow(name);
        prepareNow(*next);
        replaceActiveScene(std::move(next));
        return;
    }
    if (asyncQueue_.empty()) return;
    PendingAsync& job = asyncQueue_.front();
    if (!asyncScene_) {
        const SceneManager::Builder* builder = SceneManager::findBuilder(job.name);
        asyncScene_ = std::make_unique<Scene>(job.name);
        asyncBuilt_ = !builder;
        if (builder) {
            building_ = asyncScene_.get();
            try {
                asyncBuild_ = (*builder)(*asyncScene_);
            } catch (const std::exception& e) {
                Log::error("building scene " + job.name + " failed: " + e.what());
                asyncBuilt_ = true;
            }
            building_ = nullptr;
        }
    }
    const auto sliceStart = std::chrono::steady_clock::now();
    if (!asyncBuilt_) {
        building_ = asyncScene_.get();
        try {
            int slices = 0;
            while (asyncBuild_.step()) {
                job.op->progress_ = std::min(asyncBuild_.progress(), 1.0f) * 0.9f;
                if (std::chrono::steady_clock::now() - sliceStart >= buildSliceBudget) break;
                if (job.op->maxSlicesPerFrame > 0 && ++slices >= job.op->maxSlicesPerFrame) break;
            }
            if (asyncBuild_.done()) asyncBuilt_ = true;
        } catch (const std::exception& e) {
            Log::error("building scene " + job.name + " failed: " + e.what());
            asyncBuilt_ = true;
        }
        building_ = nullptr;
        if (!asyncBuilt_) return;
    }
    if (!asyncPrepared_) {
        if (!prepareSlice(sliceStart)) return;
    }
    job.op->progress_ = 0.9f;
    if (!job.op->allowSceneActivation) return;
    AsyncLoadPtr op = job.op;
    asyncQueue_.pop_front();
    asyncBuild_ = SceneBuild();
    resetPrepare();
    replaceActiveScene(std::move(asyncScene_));
    op->progress_ = 1.0f;
    op->done_ = true;
}

} // namespace engine
