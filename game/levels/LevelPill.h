#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace game {

/// The HUD's level pill ("LevelPill"): the word "Level" and the board's name ("LevelNumber").
/// A name too long for its place beside the word ("Vip14", "Mine3") takes the whole pill, the
/// word left out, so that it keeps a size that reads instead of shrinking to a speck.
class LevelPill final : public engine::Behaviour {
    GM_COMPONENT(LevelPill)
public:
    /// Layout units kept clear at the pill's ends when the name has it to itself.
    static constexpr float kLeftPad = 16.0f;
    static constexpr float kRightPad = 12.0f;

protected:
    void start() override;
    void lateUpdate() override;

private:
    engine::Ref<engine::Text> word_;
    engine::Ref<engine::Text> name_;
    std::string seen_;
    bool seenOnce_ = false;
};

} // namespace game
