#pragma once
#include <functional>
#include <memory>

#include "engine/ui/Ease.h"

namespace engine {

class Graphic;

/// A running tween, returned by the starters below; configure it in the frame it was made
/// (its first step runs in the next frame). Copies share the tween.
///
///     Tween::fade(*image, 0.0f, 0.5f).setDelay(1.0f).onComplete([] { ... });
///
/// A tween belongs to the widget it animates: it goes on while the widget is hidden and
/// ends, without its completion, when the widget is destroyed.
class Tween {
public:
    /// Fades a graphic's opacity from its value when the fade begins (after the delay) to
    /// `alpha` over `duration` seconds.
    static Tween fade(Graphic& graphic, float alpha, float duration);

    /// Seconds to wait before it begins.
    Tween& setDelay(float seconds);
    Tween& setEase(Ease ease);
    /// Runs once when it has reached its end (guarded: an error ends only the callback).
    Tween& onComplete(std::function<void()> fn);
    /// Stops it where it is; the completion does not run.
    void kill();
    /// True until it has completed or been killed (or its widget is gone).
    bool active() const;

    struct State;

private:
    explicit Tween(std::shared_ptr<State> s) : state_(std::move(s)) {}
    std::shared_ptr<State> state_;
};

} // namespace engine
