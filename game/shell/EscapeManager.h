#pragma once
#include <stack>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Scene;
}

namespace game {

/// How a scene was loaded (the engine replaces the active scene on every load).
enum class LoadSceneMode { Single };

/// The back key (Escape, or the phone's back button), handled in one place: screens push the
/// name of the handler it should run, and each press takes the newest entry off and runs it
/// by name on the main camera object or, for entries with the parameter "Canvas", on the
/// in-game HUD's "Canvas". A persistent single instance; the stack is emptied whenever a
/// scene has loaded, before the new scene's starts run.
class EscapeManager final : public engine::Behaviour {
    GM_COMPONENT(EscapeManager)
public:
    /// The one live instance.
    static inline engine::Ref<EscapeManager> instance;
    /// The entries: a handler name alone, or name "*" parameter. Shared by all scenes.
    static inline std::stack<std::string> EscapeButonFunctionStack;

    /// Pushes `functionName` alone when `functionParam` is empty, else name "*" parameter.
    static void AddEscapeButonFunction(const std::string& functionName, const std::string& functionParam = {});
    /// Empties the stack (subscribed to the scene-loaded notification while enabled).
    void OnSceneLoaded(engine::Scene& scene, LoadSceneMode mode);

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    /// Handles at most one entry when the back key went down this frame.
    void update() override;

private:
    int sceneLoadedListener_ = 0;
};

} // namespace game
