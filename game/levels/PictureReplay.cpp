/*
 * Plays a picture back by hiding its gems and switching them on again as time passes. begin()
 * resets the state and update() advances it; both update() and skip() reveal gems through
 * showUpTo, whose position only moves forward until the next begin().
 */
#include "game/levels/PictureReplay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Time.h"

namespace game {

void PictureReplay::begin(std::vector<engine::Ref<engine::GameObject>> gems) {
    gems_ = std::move(gems);
    for (auto& gem : gems_)
        if (gem) gem->setActive(false);
    shown_ = 0;
    elapsed_ = 0.0f;
    running_ = !gems_.empty();
    // The press that started it is not a tap to skip.
    fresh_ = true;
}

void PictureReplay::skip() {
    showUpTo(gems_.size());
    running_ = false;
}

void PictureReplay::showUpTo(std::size_t count) {
    count = std::min(count, gems_.size());
    for (; shown_ < count; ++shown_)
        if (auto& gem = gems_[shown_]) gem->setActive(true);
}

void PictureReplay::update() {
    if (!running_) return;
    if (!fresh_ && engine::Input::pointerDown() && !engine::Input::pointerOverInterface()) {
        skip();
        return;
    }
    fresh_ = false;
    elapsed_ += engine::Time::deltaTime();
    const double share = std::min(1.0, static_cast<double>(elapsed_) / kSeconds);
    // With 100 gems, 2 of the 8 seconds give a share of 0.25 and so 25 gems. The small subtraction
    // keeps a rounding error just above 25 from becoming 26.
    showUpTo(static_cast<std::size_t>(std::ceil(share * static_cast<double>(gems_.size()) - 1e-9)));
    if (shown_ >= gems_.size()) running_ = false;
}

} // namespace game
