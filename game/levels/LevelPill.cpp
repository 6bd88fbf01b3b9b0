/*
 * Hands the whole pill to a board name wider than its box and hides the word beside it, measuring
 * again only when the name's text changes.
 */
#include "game/levels/LevelPill.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace game {

void LevelPill::start() {
    if (engine::Transform* w = transform().find("LevelWord")) word_ = w->gameObject()->getComponent<engine::Text>();
    if (engine::Transform* n = transform().find("LevelNumber")) name_ = n->gameObject()->getComponent<engine::Text>();
}

void LevelPill::lateUpdate() {
    if (!name_ || !word_) return;
    // seen_ starts out empty, so without seenOnce_ an empty first name would pass for one already
    // measured.
    if (seenOnce_ && name_->text() == seen_) return;
    seenOnce_ = true;
    seen_ = name_->text();
    engine::RectTransform* box = engine::RectTransform::of(*name_->gameObject());
    if (!box || name_->preferredSize().x <= box->width()) return;
    word_->gameObject()->setActive(false);
    box->stretch({kLeftPad, 0, kRightPad, 0});
}

} // namespace game
