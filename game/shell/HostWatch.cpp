/*
 * Hands the ad policy the engine's time and whether the win card is found; without a policy,
 * look() does nothing.
 */
#include "game/shell/HostWatch.h"

#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "game/shell/HostAdPolicy.h"

namespace game {

void HostWatch::look() {
    if (!policy_) return;
    policy_->observe(engine::Engine::current().time(), engine::find(kWinCardName) != nullptr);
}

} // namespace game
