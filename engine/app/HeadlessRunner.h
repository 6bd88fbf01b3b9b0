#pragma once
#include <functional>
#include <memory>
#include <string_view>

#include "engine/core/EngineConfig.h"

namespace engine {

class Engine;
class InputState;

/// Runs an engine without a window on a fixed time step: for tests and tools. Draws nothing.
class HeadlessRunner {
public:
    explicit HeadlessRunner(float fixedStep = 1.0f / 60.0f, EngineConfig config = {});
    ~HeadlessRunner();
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    Engine& engine() { return *engine_; }
    InputState& input();
    float fixedStep() const { return step_; }

    /// Runs `frames` frames.
    void step(int frames = 1);
    /// Runs frames until `seconds` of game time have passed.
    void runFor(float seconds);
    /// Runs frames until `done` holds (checked after each frame); false if `maxFrames` ran out.
    bool runUntil(const std::function<bool()>& done, int maxFrames = 100000);
    /// Loads the scene and runs the frame that switches to it; false when it is unknown.
    bool loadScene(std::string_view name);

private:
    float step_;
    std::unique_ptr<Engine> engine_;
};

} // namespace engine
