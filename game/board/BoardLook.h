#pragma once
#include <glm/vec4.hpp>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"

namespace game {

class raycastingtoboard;

/// How the board shows the player where to paint: open tiles carry a pale print of their
/// colour, the open tiles of the current colour number light up in their full colour with a
/// gentle pulse, and a filled tile goes back to the pale print around its gem.
class BoardLook : public engine::Behaviour {
    GM_COMPONENT(BoardLook)
public:
    BoardLook() = default;
    /// `tileMaterials[k - 1]` is the shared material of the tiles of colour number k.
    BoardLook(std::vector<engine::MaterialPtr> tileMaterials, std::vector<glm::vec4> colours);

    /// The pale print of a colour on an open tile.
    static glm::vec4 openTileColour(glm::vec4 colour);
    /// The colour of the open tiles of the current number.
    static glm::vec4 currentTileColour(glm::vec4 colour);
    /// The current number's colour at `seconds` into its gentle pulse: towards a deeper shade
    /// for pale colours, towards a lighter one for the others, so it stands out on any board.
    /// `strength` 1 swings all the way (the last few tiles of a number).
    static glm::vec4 pulsedTileColour(glm::vec4 colour, float seconds, float strength = kPulse);
    /// The usual pulse, and the strong one of a number's last kFewLeft tiles.
    static constexpr float kPulse = 0.55f;
    static constexpr float kStrongPulse = 1.0f;
    static constexpr int kFewLeft = 10;
    /// The bed of a filled tile of `colour` around its `gem`: the pale print, or where that is
    /// too close to the gem (light colours) a deeper shade of the colour, so that a white gem still reads on
    /// its tile.
    static glm::vec4 filledTileColour(glm::vec4 colour, glm::vec4 gem);
    /// WCAG relative luminance of a colour (sRGB components, 0 to 1).
    static float luminance(glm::vec4 colour);
    /// WCAG contrast ratio of two colours (1 to 21).
    static float contrast(glm::vec4 a, glm::vec4 b);
    /// The colour of a digit drawn on `swatch`: black or white, whichever contrasts more (at
    /// least 4.5 : 1 on any colour).
    static glm::vec4 digitColour(glm::vec4 swatch);
    /// The gem colours of a palette: the picture's colours, those close to another pushed a
    /// little apart in lightness, so that neighbouring gems stay distinguishable.
    static std::vector<glm::vec4> distinctColours(const std::vector<glm::vec4>& colours);

protected:
    void lateUpdate() override;

private:
    void settleFilledTiles(const raycastingtoboard& ray);

    std::vector<engine::MaterialPtr> tileMaterials_;
    std::vector<engine::MaterialPtr> filledMaterials_;
    std::vector<glm::vec4> colours_;
    int shown_ = 0;
    float pulse_ = 0; ///< seconds into the current number's pulse
    size_t settled_ = 0; ///< placed gems whose tiles have their filled look
};

} // namespace game
