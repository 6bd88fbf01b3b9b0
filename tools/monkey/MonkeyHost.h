#pragma once
#include <deque>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/platform/HostBridge.h"

namespace engine {
class GameObject;
}

namespace monkey {

/// The phone host as the monkey plays it: every call is counted, and the calls that the game
/// waits on ("showSplash", "showRewardVideo") stay open until the monkey answers them, at a
/// moment of its choosing: deliver() calls back as the host would (goToHomeSence on the main
/// camera that asked for the splash, rewardVideoAdComplete on the ad facade), abandon() leaves
/// a reward video early (no callback; a splash is always answered). "doGameCenterExit" asks
/// the monkey to take the quit path; "kan" opens nothing.
class MonkeyHost final : public engine::HostBridge {
public:
    /// Registers a factory under the build's host class name; the new host is current().
    static void install();
    /// The host the bridge made last (null before).
    static MonkeyHost* current();

    ~MonkeyHost() override;
    void call(const std::string& method, const std::vector<std::string>& args) override;

    /// Requests waiting for an answer.
    size_t open() const { return open_.size(); }
    /// Answers the oldest open request through the host callback queue.
    void deliver();
    /// Leaves the oldest open request: a reward video ends without a reward.
    void abandon();
    /// Whether the oldest open request is a reward video (answered by rewardVideoAdComplete).
    bool oldestIsReward() const;
    /// Calls of `method` so far.
    int count(const std::string& method) const;
    /// Set by "doGameCenterExit"; the monkey reads and clears it.
    bool exitAsked = false;

private:
    struct Request {
        bool reward = false;
        engine::Ref<engine::GameObject> target;
        std::string method;
    };
    std::deque<Request> open_;
    std::vector<std::string> calls_;
};

} // namespace monkey
