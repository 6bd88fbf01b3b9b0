#pragma once
#include <functional>

#include "engine/core/Ref.h"
#include "engine/ui/UiNode.h"

namespace engine {
class Animator;
class Text;
} // namespace engine

namespace game {

/// The progress display shown while a board loads: a veil over the screen (it takes every
/// press) with a card that holds a "Loading" title, the bar "Bar" (its Animator state "Idle"
/// draws it from empty at normalised time 0 to full at 1) and the percentage label
/// "progress_text". Built hidden; put it last on the canvas so that it covers everything.
class ProgressDisplay {
public:
    static engine::UiNode node(const char* name = "ProgressBar") { return make(name, {}, {}, {}); }
    /// The same, filling a controller's fields with the veil, the bar's Animator and the
    /// percentage label.
    template <class C>
    static engine::UiNode node(const char* name, engine::Ref<engine::GameObject> C::*veil,
                               engine::Ref<engine::Animator> C::*bar, engine::Ref<engine::Text> C::*percent) {
        return make(
            name, [veil](engine::UiNode& n) { n.bind(veil); }, [bar](engine::UiNode& n) { n.bind(bar); },
            [percent](engine::UiNode& n) { n.bind(percent); });
    }

private:
    using Bind = std::function<void(engine::UiNode&)>;
    static engine::UiNode make(const char* name, const Bind& veil, const Bind& bar, const Bind& percent);
};

} // namespace game
