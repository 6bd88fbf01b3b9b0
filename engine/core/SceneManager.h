#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AsyncLoad.h"
#include "engine/core/SceneBuild.h"

namespace engine {

class Scene;

/// Scene registry and loading. Builders are registered once per process by name (names match
/// without regard to case); loads act on the current engine.
class SceneManager {
public:
    using Builder = std::function<SceneBuild(Scene&)>;
    using SimpleBuilder = std::function<void(Scene&)>;

    /// Registers (or replaces) the builder of a scene name.
    static void registerScene(const std::string& name, Builder builder);
    /// Registers a builder that builds in one go.
    static void registerSimpleScene(const std::string& name, SimpleBuilder builder);
    static bool hasScene(std::string_view name);
    /// Registered names in registration order.
    static std::vector<std::string> sceneNames();

    /// Replaces the active scene at the end of this frame. False (and a log line) when the
    /// name is not registered; the current scene stays.
    static bool loadScene(std::string_view name);
    /// Builds the scene in slices over the coming frames, then replaces the active scene.
    /// Null (and a log line) when the name is not registered.
    static AsyncLoadPtr loadSceneAsync(std::string_view name);
    static Scene& activeScene();

    /// Called after a new scene has woken and before its starts run; returns an id.
    static int addSceneLoadedListener(std::function<void(Scene&)> listener);
    static void removeSceneLoadedListener(int id);

    /// The builder of a name, or null.
    static const Builder* findBuilder(std::string_view name, std::string* canonicalName = nullptr);
};

} // namespace engine
