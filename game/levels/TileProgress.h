#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Sprite.h"

namespace game {

class Picture;

/// Shows on a level select tile how far its board is painted, from the board's stored
/// record: the tile's pictures become the board as painted so far (painted cells in their
/// colour, the others in the pale print of an open tile), with a pill that says "✓" on a
/// finished board and the share painted ("45%") on one in progress. An untouched board shows
/// all of it pale and no pill. A record made for another picture counts as untouched.
class TileProgress : public engine::Behaviour {
    GM_COMPONENT(TileProgress)
public:
    /// The pill's name on the tile.
    static constexpr const char* kPill = "progress";

    /// `scene` names the board ("level7", "Vip3", "Mine2").
    explicit TileProgress(std::string scene) : scene_(std::move(scene)) {}

    /// What the record says.
    enum class State { Untouched, InProgress, Finished };
    State state() const { return state_; }
    /// Share of the numbered cells painted, 0 to 100 (cut toward zero; 100 only when finished).
    int percent() const { return percent_; }

    /// The picture as painted: `painted` holds one flag per numbered cell, in reading order.
    static engine::SpritePtr draw(const Picture& picture, const std::vector<char>& painted, std::string name);

protected:
    void start() override;

private:
    std::string scene_;
    State state_ = State::Untouched;
    int percent_ = 0;
};

} // namespace game
