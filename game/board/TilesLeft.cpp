/*
 * Compares the board's counts with what was last shown, once a frame, and sets a label's text only
 * on a difference. A button's entry in the cache is written only after its text was set, so a
 * palette or label that is absent now is tried again next frame.
 */
#include "game/board/TilesLeft.h"

#include <string>

#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/board/namer.h"

namespace game {

void TilesLeft::lateUpdate() {
    engine::GameObject* colors = engine::find("colors");
    namer* board = colors ? colors->getComponent<namer>() : nullptr;
    if (!board || !board->boardcounts) return;
    // The palette is put away on a finished board; the board's own count still shows.
    engine::GameObject* container = engine::find("container");
    const std::vector<int>& counts = *board->boardcounts;
    // The -1 differs from a count of 0, so a number without open tiles still gets its tick.
    if (shown_.size() != counts.size()) shown_.assign(counts.size(), -1);
    int total = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
        // Added before the skip below, so the total also covers numbers that have no button.
        total += counts[i];
        if (!container || counts[i] == shown_[i] || static_cast<int>(i) >= container->transform().childCount())
            continue;
        engine::Transform* label = container->transform().child(static_cast<int>(i))->find(kButtonLabelPath);
        if (!label) continue;
        if (auto* text = label->gameObject()->getComponent<engine::Text>()) {
            text->setText(counts[i] > 0 ? std::to_string(counts[i]) : "\u2713");
            shown_[i] = counts[i];
        }
    }
    if (total != shownTotal_) {
        if (auto* text = gameObject()->getComponent<engine::Text>()) text->setText(std::to_string(total));
        shownTotal_ = total;
    }
}

} // namespace game
