/*
 * Keeps a process-wide list of scene builders and hands load requests to the current engine. Both
 * kinds of load look the name up first and pass on its registered spelling, so a caller's letter
 * case goes no further. Simple builders are wrapped as coroutines, which leaves one builder type
 * to store.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

struct Registered {
    std::string name;
    SceneManager::Builder builder;
};

std::vector<Registered>& registry() {
    // Created on first use, so scenes can be registered during static initialisation.
    static std::vector<Registered> r;
    return r;
}

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter because tolower is undefined for negative char values.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The coroutine starts suspended, so the builder is taken by value and kept in its frame; the
// scene is only referenced and must outlive the build.
SceneBuild runSimple(SceneManager::SimpleBuilder builder, Scene& scene) {
    builder(scene);
    co_return;
}

} // namespace

void SceneManager::registerScene(const std::string& name, Builder builder) {
    for (auto& r : registry())
        if (sameName(r.name, name)) {
            // The entry keeps its place and first spelling: "Menu" followed by "menu" stays
            // "Menu".
            r.builder = std::move(builder);
            return;
        }
    registry().push_back({name, std::move(builder)});
}

void SceneManager::registerSimpleScene(const std::string& name, SimpleBuilder builder) {
    registerScene(name, [builder = std::move(builder)](Scene& s) { return runSimple(builder, s); });
}

const SceneManager::Builder* SceneManager::findBuilder(std::string_view name, std::string* canonicalName) {
    for (auto& r : registry())
        if (sameName(r.name, name)) {
            if (canonicalName) *canonicalName = r.name;
            // Points into the registry vector, so a later registration can leave it dangling.
            return &r.builder;
        }
    return nullptr;
}

bool SceneManager::hasScene(std::string_view name) { return findBuilder(name) != nullptr; }

std::vector<std::string> SceneManager::sceneNames() {
    std::vector<std::string> out;
    for (auto& r : registry()) out.push_back(r.name);
    return out;
}

bool SceneManager::loadScene(std::string_view name) {
    std::string canonical;
    if (!findBuilder(name, &canonical)) {
        Log::error("Scene '" + std::string(name) + "' couldn't be loaded because it is not registered");
        return false;
    }
    Engine::current().requestSceneLoad(std::move(canonical));
    return true;
}

AsyncLoadPtr SceneManager::loadSceneAsync(std::string_view name) {
    std::string canonical;
    if (!findBuilder(name, &canonical)) {
        Log::error("Scene '" + std::string(name) + "' couldn't be loaded because it is not registered");
        return nullptr;
    }
    return Engine::current().requestSceneLoadAsync(std::move(canonical));
}

Scene& SceneManager::activeScene() { return Engine::current().activeScene(); }

int SceneManager::addSceneLoadedListener(std::function<void(Scene&)> listener) {
    return Engine::current().addSceneLoadedListener(std::move(listener));
}

void SceneManager::removeSceneLoadedListener(int id) {
    // With no current engine there is nothing to remove from, so the call does nothing.
    if (Engine* e = Engine::tryCurrent()) e->removeSceneLoadedListener(id);
}

} // namespace engine
