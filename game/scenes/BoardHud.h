#pragma once
#include <glm/vec3.hpp>

namespace engine {
class GameObject;
}

namespace game {

/// What a board scene adds around the board: the HUD on "Canvas" with its controller `UI`,
/// the win panel "win", the coin fly, the level number, and the camera's overhead pose for
/// the finished picture.
class BoardHud {
public:
    /// Screen band (in the 720 × 1280 layout, from the top) in which the finished picture is
    /// framed: below the top bar and above the level-complete card.
    static constexpr float kPictureTop = 236.0f;
    static constexpr float kPictureBottom = 716.0f;

    /// Builds the HUD, the win panel and the coin fly on `canvas`, and gives `camera` its
    /// overhead flight to a pose above the board `colors` (the tiles' bounds).
    static void build(engine::GameObject& canvas, engine::GameObject& camera, engine::GameObject& colors,
                      engine::GameObject& penTip);
    /// The same, with the tiles' bounds lo..hi already known (a board's builder gathers them
    /// as it makes the tiles, instead of visiting every tile again in one go).
    static void build(engine::GameObject& canvas, engine::GameObject& camera, engine::GameObject& penTip, glm::vec3 lo,
                      glm::vec3 hi);

    /// The world bounds of every tile under `colors` (each of its groups holds tiles as
    /// children); false when there are none.
    static bool tileBounds(engine::GameObject& colors, glm::vec3& lo, glm::vec3& hi);
    /// A pose straight above tiles within lo..hi from which a camera of that vertical field of
    /// view sees every tile, the picture framed in the band above.
    static glm::vec3 overheadPosition(glm::vec3 lo, glm::vec3 hi, float fieldOfViewDegrees, float aspect);
    /// The camera's end position: overheadPosition() corrected for the orientation in which
    /// `camera`, flying from where it is now, will land, so that the picture fills the band.
    static glm::vec3 flightEnd(glm::vec3 lo, glm::vec3 hi, engine::GameObject& camera, float fieldOfViewDegrees,
                               float aspect);
};

} // namespace game
