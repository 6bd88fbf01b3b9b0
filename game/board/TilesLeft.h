#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

/// Shows what is left to paint: on each palette button (its "Left" label) the open tiles of
/// its number, a tick once it is finished, and on its own label the open tiles of the whole
/// board. Reads the board's counts; changes the labels only when a count changes.
class TilesLeft : public engine::Behaviour {
    GM_COMPONENT(TilesLeft)
public:
    /// The name of the count label on a palette button.
    static constexpr const char* kButtonLabel = "Left";
    /// Its path under the button.
    static constexpr const char* kButtonLabelPath = "Left pill/Left";

protected:
    void lateUpdate() override;

private:
    std::vector<int> shown_;
    int shownTotal_ = -1;
};

} // namespace game
