/*
 * Fades a graphic's opacity with a coroutine that runs as a task of that graphic. The Tween handle
 * and the coroutine share one State: the setters and kill() write to it, and the coroutine reads
 * it again on each frame.
 */
#include "engine/ui/Tween.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/tasks/Task.h"
#include "engine/ui/Graphic.h"

namespace engine {

struct Tween::State {
    float target = 0;
    float duration = 0;
    float delay = 0;
    Ease ease = Ease::Linear;
    std::function<void()> complete;
    bool active = true;
    Ref<Graphic> graphic;
};

namespace {

Task runFade(std::shared_ptr<Tween::State> s, Ref<Graphic> target) {
    const double started = Engine::current().time();
    // Waiting a frame first lets chained calls such as setDelay() and onComplete() fill the state
    // before it is used.
    co_await nextFrame();
    bool begun = false;
    float from = 0;
    while (s->active) {
        Graphic* g = target.get();
        if (!g) {
            s->active = false;
            co_return;
        }
        // Negative during the delay. With a delay of 1 and a duration of 0.5, 1.25 seconds after
        // the start gives 0.25, so t is 0.5.
        double elapsed = Engine::current().time() - started - s->delay;
        if (elapsed >= 0) {
            if (!begun) {
                begun = true;
                // Read when the delay is over, so opacity changes made while waiting are
                // respected.
                from = g->alpha();
            }
            // A zero duration jumps straight to the end and avoids dividing by zero.
            float t = s->duration > 0 ? static_cast<float>(elapsed / s->duration) : 1.0f;
            t = std::min(t, 1.0f);
            g->setAlpha(from + (s->target - from) * evaluateEase(s->ease, t));
            if (t >= 1.0f) break;
        }
        co_await nextFrame();
    }
    // Tells a killed tween from one that left the loop by finishing.
    if (!s->active) co_return;
    s->active = false;
    if (s->complete) {
        // Moved out of the shared state first, so the callback can replace the completion through
        // a Tween copy without destroying the function being run.
        auto fn = std::move(s->complete);
        Engine::guarded(target.get(), "tween completion", fn);
    }
}

} // namespace

Tween Tween::fade(Graphic& graphic, float alpha, float duration) {
    auto s = std::make_shared<State>();
    s->target = std::clamp(alpha, 0.0f, 1.0f);
    s->duration = std::max(duration, 0.0f);
    s->graphic = &graphic;
    // The task takes its own reference to the state, so the fade goes on when the caller discards
    // the returned Tween.
    graphic.startTask(runFade(s, Ref<Graphic>(&graphic)));
    return Tween(s);
}

Tween& Tween::setDelay(float seconds) {
    state_->delay = std::max(seconds, 0.0f);
    return *this;
}

Tween& Tween::setEase(Ease ease) {
    state_->ease = ease;
    return *this;
}

Tween& Tween::onComplete(std::function<void()> fn) {
    state_->complete = std::move(fn);
    return *this;
}

void Tween::kill() { state_->active = false; }

bool Tween::active() const { return state_->active && state_->graphic; }

} // namespace engine
