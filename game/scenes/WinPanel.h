#pragma once
#include "engine/ui/UiNode.h"

namespace game {

/// The win panel "win": the level-complete card that opens when the picture is finished,
/// with the level number, a reward video for 3 charges, the next level and a close.
class WinPanel {
public:
    /// Height of the card in the 720 × 1280 layout and its gap to the bottom edge.
    static constexpr float kHeight = 500.0f;
    static constexpr float kBottom = 36.0f;
    /// How far the title ribbon rises above the card's top edge.
    static constexpr float kRibbonRise = 44.0f;

    /// The card's widget tree (its controller is Dialog_Win; it carries a popup).
    static engine::UiNode node();
};

} // namespace game
