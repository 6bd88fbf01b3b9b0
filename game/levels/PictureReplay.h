#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

/// The time-lapse of a finished picture: every placed gem hidden, then shown back in the order
/// it was placed, a share of them each frame so that the whole picture takes kSeconds whatever
/// its size. A tap outside the interface (or skip()) shows the rest at once.
class PictureReplay final : public engine::Behaviour {
    GM_COMPONENT(PictureReplay)
public:
    /// How long a whole replay takes.
    static constexpr float kSeconds = 8.0f;

    /// Hides `gems` (in placement order) and starts showing them back.
    void begin(std::vector<engine::Ref<engine::GameObject>> gems);
    /// Shows every gem left at once and ends the replay.
    void skip();
    /// True while gems are still being shown back.
    bool running() const { return running_; }
    /// Gems shown back so far.
    std::size_t shown() const { return shown_; }
    /// Gems in the replay.
    std::size_t total() const { return gems_.size(); }

protected:
    void update() override;

private:
    void showUpTo(std::size_t count);

    std::vector<engine::Ref<engine::GameObject>> gems_;
    std::size_t shown_ = 0;
    float elapsed_ = 0.0f;
    bool running_ = false;
    bool fresh_ = false;
};

} // namespace game
