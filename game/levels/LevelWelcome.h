#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

/// Shows a new player where the free pictures are: until level 1 has been finished, the "all"
/// tab's button carries a "start here" badge, and while the bonus list is shown a one-line
/// pointer under the tabs leads to it. Sits on the level select's main camera.
class LevelWelcome final : public engine::Behaviour {
    GM_COMPONENT(LevelWelcome)
public:
    /// The badge on the "all" tab's button.
    engine::Ref<engine::GameObject> startHereBadge;
    /// The pointer shown over the bonus list.
    engine::Ref<engine::GameObject> startPointer;
    /// The bonus list (the pointer shows only with it).
    engine::Ref<engine::GameObject> newScrollView;

    /// Whether the board of level 1 is stored as finished.
    static bool levelOneFinished();

protected:
    void start() override;
    void update() override;

private:
    bool welcoming_ = false;
};

} // namespace game
