#pragma once
#include "engine/ui/UiNode.h"

namespace game {

/// The progress display shown while a board loads: a veil over the screen (it takes every
/// press) with a card that holds a "Loading" title, the bar "Bar" (its Animator state "Idle"
/// draws it from empty at normalised time 0 to full at 1) and the percentage label
/// "progress_text". Built hidden; put it last on the canvas so that it covers everything.
class ProgressDisplay {
public:
    static engine::UiNode node(const char* name = "ProgressBar");
};

} // namespace game
