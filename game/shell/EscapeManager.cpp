/*
 * Keeps the back key's pending handlers as text on a static stack and dispatches the newest one by
 * message. An entry without a star goes to the main camera alone; one with a star is cut into a
 * handler name and a parameter, and the parameter also decides the target. The listener id ties
 * the scene-loaded subscription to the enabled state of the one live instance.
 */
#include "game/shell/EscapeManager.h"

#include "engine/core/Input.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "game/lookup/PersistentInstance.h"

namespace game {

namespace {
constexpr std::string_view kHudObject = "Canvas";
} // namespace

void EscapeManager::AddEscapeButonFunction(const std::string& functionName, const std::string& functionParam) {
    EscapeButonFunctionStack.push(functionParam.empty() ? functionName : functionName + "*" + functionParam);
}

void EscapeManager::OnSceneLoaded(engine::Scene&, LoadSceneMode) {
    while (!EscapeButonFunctionStack.empty()) EscapeButonFunctionStack.pop();
}

void EscapeManager::awake() { PersistentInstance::claim(instance, this); }

void EscapeManager::onEnable() {
    // A duplicate that is removing itself does not listen.
    if (instance.get() != this || sceneLoadedListener_) return;
    sceneLoadedListener_ =
        engine::SceneManager::addSceneLoadedListener([self = engine::Ref<EscapeManager>(this)](engine::Scene& scene) {
            if (self) self->OnSceneLoaded(scene, LoadSceneMode::Single);
        });
}

void EscapeManager::onDisable() {
    // Zero means not subscribed, so a duplicate that never registered leaves here; resetting the
    // id lets a later enable subscribe again.
    if (!sceneLoadedListener_) return;
    engine::SceneManager::removeSceneLoadedListener(sceneLoadedListener_);
    sceneLoadedListener_ = 0;
}

void EscapeManager::update() {
    if (!engine::Input::backKeyDown()) return;
    if (EscapeButonFunctionStack.empty()) return;
    const std::string entry = EscapeButonFunctionStack.top();
    const size_t star = entry.find('*');
    if (star == std::string::npos) {
        engine::GameObject* camera = engine::mainCamera();
        // Popped before the message is sent, so a handler that pushes its own name again, as
        // Home::quitApp can, keeps the new entry.
        EscapeButonFunctionStack.pop();
        engine::sendMessage(camera, entry);
        return;
    }
    // Split at every "*" and keep the first two pieces.
    const std::string name = entry.substr(0, star);
    const size_t next = entry.find('*', star + 1);
    // For "open*a*b", star is 4 and next is 6, so the parameter is one character from position 5,
    // "a".
    const std::string param = entry.substr(star + 1, next == std::string::npos ? std::string::npos : next - star - 1);
    if (param == kHudObject) {
        if (engine::GameObject* hud = engine::find(kHudObject)) engine::sendMessage(hud, name);
    } else {
        engine::sendMessage(engine::mainCamera(), name, param);
    }
    // Removed after the handler ran (a handler that pushed meanwhile loses its own entry).
    if (!EscapeButonFunctionStack.empty()) EscapeButonFunctionStack.pop();
}

} // namespace game
