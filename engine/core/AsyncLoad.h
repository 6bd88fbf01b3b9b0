#pragma once
#include <memory>
#include <string>

#include "engine/tasks/Task.h"

namespace engine {

/// A scene load running in the background: progress from 0 to 1 and a done flag.
/// `co_await *load` in a task resumes once the new scene has taken over.
class AsyncLoad {
public:
    explicit AsyncLoad(std::string sceneName) : sceneName_(std::move(sceneName)) {}

    const std::string& sceneName() const { return sceneName_; }
    /// 0 to 0.9 while building, 1 once the new scene is active.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    /// The new scene takes over as soon as it is ready (always true for now; kept for callers).
    bool allowSceneActivation = true;
    /// Most slices of the scene's builder run per frame (0: as many as the engine's build
    /// budget allows). A load behind a progress display asks for 1 so that every slice shows.
    int maxSlicesPerFrame = 0;

    auto operator co_await() const {
        return waitUntil([this] { return done_; });
    }

private:
    friend class Engine;
    friend class SceneSwitcher;
    std::string sceneName_;
    float progress_ = 0;
    bool done_ = false;
};

using AsyncLoadPtr = std::shared_ptr<AsyncLoad>;

} // namespace engine
