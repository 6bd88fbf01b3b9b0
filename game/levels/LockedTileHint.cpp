/*
 * Answers a press on a locked tile with a short sideways shake and a tip that names the level
 * before it. answer() starts two separate countdowns, one for the shake and one for the tip, and
 * update() runs both down. Whether a tile is locked is read from its LevelItem's locked
 * background, so no second copy of that state is kept.
 */
#include "game/levels/LockedTileHint.h"

#include <cmath>
#include <string>

#include "engine/ui/UiBuilder.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Localization.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/levels/LevelItem.h"

namespace game {

LevelItem* LockedTileHint::item() const { return gameObject()->getComponent<LevelItem>(); }

bool LockedTileHint::acceptsPress() const {
    LevelItem* tile = item();
    return tile && tile->lockBg && tile->lockBg->activeSelf();
}

void LockedTileHint::answer() {
    LevelItem* tile = item();
    if (!tile || !acceptsPress()) return;
    shake_ = kShakeSeconds;
    // Names the level just before this one: a press on locked tile 12 gives 11.
    showTip(tile->LevelId - 1);
}

void LockedTileHint::showTip(int level) {
    std::string text = engine::Localization::text("level.lockedTip");
    // The 3 is the length of "{n}"; a text without that mark is shown unchanged.
    if (size_t at = text.find("{n}"); at != std::string::npos) text.replace(at, 3, std::to_string(level));
    // Another press while the tip is up changes its text and restarts its time, so this tile never
    // stacks two pills.
    if (tip_) {
        tip_->getComponent<engine::Text>()->setText(text);
    } else {
        engine::GameObject* canvas = engine::find("Canvas");
        if (!canvas) return;
        namespace ui = engine::ui;
        const engine::UiNode pill =
            ui::image(kTipName)
                .color({0.22f, 0.16f, 0.32f, 0.92f})
                .radius(30)
                .passThrough()
                .at({0.5f, 0.0f}, {0, 210}, {560, 64})
                .children({
                    ui::label("Text").text(text).fontSize(28).textColor({1, 1, 1, 1}).stretch({16, 4, 16, 4}),
                });
        engine::UiBuild built =
            engine::UiBuilder("LockedTileHint", engine::UiFactory::theme()).build(&canvas->transform(), pill);
        tip_ = built.get("Text");
    }
    tipLeft_ = kTipSeconds;
}

void LockedTileHint::update() {
    const float dt = engine::Time::deltaTime();
    LevelItem* tile = item();
    if (shake_ > 0 && tile && tile->levelItem) {
        shake_ = std::max(0.0f, shake_ - dt);
        const float t = kShakeSeconds - shake_;
        // Six swings a second, up to 14 units wide and shrinking evenly: at half time the limit is
        // 7. The last step gives exactly 0, so the tile ends where it began.
        const float offset =
            shake_ > 0 ? 14.0f * std::sin(t * 2.0f * 3.14159265f * 6.0f) * (shake_ / kShakeSeconds) : 0.0f;
        if (auto* rect = engine::UiFactory::rect(tile->levelItem.get())) rect->setAnchoredPosition({offset, 0});
    }
    if (tip_ && (tipLeft_ -= dt) <= 0) {
        // tip_ refers to the label, so its parent, the pill, is destroyed to remove both.
        engine::destroy(tip_->transform().parent()->gameObject());
        tip_ = nullptr;
    }
}

} // namespace game
