#pragma once
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/ui/AnimationClip.h"

namespace engine {

/// A minimal animator: named states, each an AnimationClip, one playing at a time on
/// layer 0. play(state, layer, normalizedTime) jumps to that point of the state's clip at
/// once; it then runs on at `speed` while the object is active (a looping clip wraps, others
/// hold their last frame). The first state added plays from its start when the object wakes.
class Animator final : public Behaviour {
    GM_COMPONENT(Animator)
public:
    /// Adds (or replaces) a state.
    void addState(std::string name, AnimationClip clip);
    bool hasState(std::string_view name) const;
    /// Plays `state` from `normalizedTime` (0 to 1 of its length) on layer 0. An unknown
    /// state or another layer is reported once and changes nothing.
    void play(std::string_view state, int layer = 0, float normalizedTime = 0);
    const std::string& currentState() const { return current_; }
    /// Position in the current state (0 to 1; above 1 for a looping clip that wrapped).
    float normalizedTime() const;
    /// Play speed (1: the clip's own pace; 0: hold the played point).
    float speed() const { return speed_; }
    void setSpeed(float s) { speed_ = s; }

protected:
    void awake() override;
    void update() override;

private:
    void applyNow();

    std::map<std::string, AnimationClip, std::less<>> states_;
    std::string first_;
    std::string current_;
    float time_ = 0;
    float speed_ = 1;
    bool warned_ = false;
};

} // namespace engine
