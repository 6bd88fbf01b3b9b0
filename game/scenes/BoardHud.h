#pragma once
#include <glm/vec2.hpp>
#include <glm/gtc/quaternion.hpp>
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
    /// Where the finished picture is framed, in the 720 × 1280 layout: from kPictureTop below
    /// the window's top (under the top bar) to kPictureGap above the level-complete card's
    /// ribbon, kPictureSide clear at either side.
    static constexpr float kPictureTop = 236.0f;
    static constexpr float kPictureGap = 16.0f;
    static constexpr float kPictureSide = 24.0f;

    /// The band in window pixels from the top: `bar` is the top bar's lower edge (the board
    /// never goes above it), `top`..`bottom` the picture's rows, `side` the edge at either side.
    struct Band {
        float bar, top, bottom, side;
    };
    static Band pictureBand(glm::vec2 window);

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
    /// `camera`, flying from where it is now, will land, so that the picture fills the band of
    /// a window of that size.
    static glm::vec3 flightEnd(glm::vec3 lo, glm::vec3 hi, engine::GameObject& camera, glm::vec2 window);
    /// The position from which a camera turned by `rotation` sees the picture fill the band of
    /// a window of that size (a landed camera's, after the window's size changed).
    static glm::vec3 fitFrom(glm::vec3 lo, glm::vec3 hi, engine::GameObject& camera, glm::vec2 window,
                             glm::quat rotation);
};

} // namespace game
