/*
 * Settles once, at start, whether level 1 is still unfinished, then keeps the pointer in step with
 * the bonus list.
 */
#include "game/levels/LevelWelcome.h"

#include "game/levels/BoardProgress.h"

namespace game {

bool LevelWelcome::levelOneFinished() {
    auto record = BoardProgress::store().load("level1");
    return record && record->finished;
}

void LevelWelcome::start() {
    welcoming_ = !levelOneFinished();
    if (startHereBadge) startHereBadge->setActive(welcoming_);
    // Called directly so that the pointer is already hidden when updates are put to sleep.
    update();
    if (!welcoming_) sleepUpdates();
}

void LevelWelcome::update() {
    if (!startPointer) return;
    const bool show = welcoming_ && newScrollView && newScrollView->activeInHierarchy();
    if (startPointer->activeSelf() != show) startPointer->setActive(show);
}

} // namespace game
