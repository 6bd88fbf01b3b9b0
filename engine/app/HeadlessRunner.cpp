/*
 * Drives an owned engine by calling its frame function in a loop with one constant step, so game
 * time does not depend on the wall clock.
 */
#include "engine/app/HeadlessRunner.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"

namespace engine {

InputState& HeadlessRunner::input() { return engine_->input(); }

HeadlessRunner::HeadlessRunner(float fixedStep, EngineConfig config)
    : step_(fixedStep), engine_(std::make_unique<Engine>(std::move(config))) {}

// Defined here because the header only forward-declares Engine, and unique_ptr needs the complete
// type to delete it.
HeadlessRunner::~HeadlessRunner() = default;

void HeadlessRunner::step(int frames) {
    for (int i = 0; i < frames && !engine_->quitRequested(); ++i) engine_->frame(step_);
}

void HeadlessRunner::runFor(float seconds) {
    // The small margin absorbs rounding in the summed steps: for one second from zero, a clock at
    // 0.9999995 counts as arrived instead of costing an extra frame.
    double until = engine_->time() + seconds - 1e-6;
    while (engine_->time() < until && !engine_->quitRequested()) engine_->frame(step_);
}

bool HeadlessRunner::runUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        engine_->frame(step_);
        if (done()) return true;
    }
    return false;
}

bool HeadlessRunner::loadScene(std::string_view name) {
    if (!SceneManager::loadScene(name)) return false;
    step(1);
    return true;
}

} // namespace engine
