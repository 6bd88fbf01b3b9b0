#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace game {

/// The level number label: shows the active scene's name with every "level" removed (free
/// level 12 shows "12"; a bonus level's name is shown whole).
class levelnum : public engine::Behaviour {
    GM_COMPONENT(levelnum)
public:
    /// The text label on the same object.
    engine::Ref<engine::Text> levelnumbertext;

    /// `name` with every "level" taken out.
    static std::string withoutWord(std::string name, std::string_view word);

protected:
    void start() override;
};

} // namespace game
