#pragma once
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace game {

class CameraMovement;

/// The short celebration of a finished picture: once the finish's camera flight has landed
/// (or kLatestStart seconds after it began, whichever comes first), two bursts of gems in the
/// picture's own colours and confetti shoot up from either side of the picture, with the chime
/// "celebrate", and fall away within kDuration seconds. A tap skips it. It lies on the canvas
/// below the level-complete card, so the card and its buttons always stand over it, and it
/// changes nothing of the finish itself: the card, its sounds and its times come as they would
/// without it. With the effect volume at 0 it plays no chime.
class FinishCelebration final : public engine::Graphic {
    GM_COMPONENT(FinishCelebration)
public:
    /// Seconds from the flight's start after which the burst comes even if it is still flying.
    static constexpr float kLatestStart = 2.0f;
    /// Seconds the burst lasts, its last kFadeTime fading; a tap fades it in kSkipTime.
    static constexpr float kDuration = 2.4f;
    static constexpr float kFadeTime = 0.4f;
    static constexpr float kSkipTime = 0.15f;
    /// Gems and confetti pieces in each of the two bursts.
    static constexpr int kGemsPerSide = 34;
    static constexpr int kConfettiPerSide = 34;
    /// The sound of the burst.
    static constexpr const char* kSound = "celebrate";

    /// Whether the burst is on screen now.
    bool running() const { return running_; }
    /// Whether the burst has come (and perhaps gone) on this board.
    bool done() const { return started_; }
    /// Pieces drawn in the last frame.
    int piecesShown() const { return shown_; }
    /// Starts the burst now (the flight's landing does it).
    void begin();
    /// Lets the burst go at once, fading.
    void skip();

    bool raycast(glm::vec2) const override { return false; }

protected:
    void update() override;
    void populateMesh(engine::UiMesh& mesh, const engine::UiRect& rect, float rasterScale) override;

private:
    struct Piece {
        glm::vec2 from; ///< across: share of the portrait column from its middle; up: of the height
        glm::vec2 velocity; ///< canvas heights a second
        float drag; ///< 1/s
        float size; ///< canvas heights
        float spin; ///< turns a second
        float turn; ///< starting angle, turns
        float flutter; ///< confetti's flip rate, turns a second (0: a gem)
        glm::vec4 color;
    };
    void makePieces();
    std::vector<glm::vec4> colours() const;

    engine::Ref<CameraMovement> flight_;
    bool armed_ = false;
    bool started_ = false;
    bool running_ = false;
    float armedAt_ = 0;
    float startedAt_ = 0;
    float endAt_ = 0;
    float fadeFrom_ = 0;
    float now_ = 0;
    int shown_ = 0;
    std::vector<Piece> pieces_;
};

} // namespace game
