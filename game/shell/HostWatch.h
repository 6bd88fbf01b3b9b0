#pragma once
#include <memory>

#include "engine/core/Behaviour.h"

namespace game {

class HostAdPolicy;

/// The desktop host's eyes on the game, on its overlay: every frame it tells the ad policy
/// the time of play and whether the level-complete card ("win") is up.
class HostWatch final : public engine::Behaviour {
    GM_COMPONENT(HostWatch)
public:
    /// The panel name the level-complete card is shown under.
    static constexpr const char* kWinCardName = "win";

    HostWatch() = default;
    explicit HostWatch(std::shared_ptr<HostAdPolicy> policy) : policy_(std::move(policy)) {}

    /// Reports the present moment to the policy (also called by the host before it decides).
    void look();

protected:
    void update() override { look(); }

private:
    std::shared_ptr<HostAdPolicy> policy_;
};

} // namespace game
