#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
}

namespace game {

/// The board's camera (on "Main Camera"). By default it frames the whole board above the
/// palette strip; the player zooms about the pointer (wheel, pinch, + and -) between the whole
/// board and tiles kCloseTilePixels wide, pans (right-button or two-finger drag, one to one on
/// screen, or the arrow keys) and goes back to the whole board (double click, 0). On a zoomed
/// view it glides after the pen while the pen moves, so the pen stays in sight (not while the
/// pen follows the pointer, which would chase the view). It keeps the pencil a steady size on screen and
/// tells the input how far the view is zoomed, so a drag moves the pen as far on screen as
/// the finger moves.
class BoardCamera : public engine::Behaviour {
    GM_COMPONENT(BoardCamera)
public:
    static constexpr float kPitchDegrees = 58.0f;
    /// Window pixels a tile spans at the closest zoom, at least.
    static constexpr float kCloseTilePixels = 100.0f;
    /// An arrow key pans this share of the board's part of the window.
    static constexpr float kKeyPanShare = 0.2f;
    /// Reference pixels kept clear at the bottom (the palette and the HUD's actions above it)
    /// and at the top (the HUD's bar and its next-level button).
    static constexpr float kBottomMargin = 312.0f;
    static constexpr float kTopMargin = 200.0f;
    /// Zoom per wheel notch or key press.
    static constexpr float kZoomStep = 1.25f;

    /// Frames the board lying on the plane y = 0 between minX..maxX and minZ..maxZ, whose
    /// tiles are `pitch` apart.
    BoardCamera(float minX = -1, float maxX = 1, float minZ = -1, float maxZ = 1, float pitch = 0.25f);

    /// 1 for the whole board; larger is closer.
    float zoom() const { return zoom_; }
    /// The closest zoom (tiles kCloseTilePixels wide); at least 1.
    float maxZoom() const { return maxZoom_; }
    /// The point of the board plane in the middle of the view.
    glm::vec3 aim() const { return aim_; }
    /// Zooms by `factor` keeping the board point under `screen` (window pixels) in place.
    void zoomAbout(glm::vec2 screen, float factor);
    /// Moves the view so the board point under `from` comes under `to` (window pixels).
    void pan(glm::vec2 from, glm::vec2 to);
    /// Glides back to the whole board.
    void showWhole();
    /// Glides the view, at its zoom, until the board point `world` is in its middle (as far
    /// as the view may go); nothing at the whole view, which shows every tile.
    void bringIntoView(glm::vec3 world);
    /// Whether the board point `world` lies in the board's part of the window now.
    bool inView(glm::vec3 world) const;
    /// Window pixels of the board's part of the window (above the palette, below the HUD).
    void viewRegion(glm::vec2& lo, glm::vec2& hi) const;
    /// Frames the whole board at once (after a change of window size, for instance).
    void frameWhole();

protected:
    void start() override;
    void lateUpdate() override;

private:
    void handleInput();
    void followPen();
    void place();
    void tellInput();
    glm::vec3 clampAim(glm::vec3 a) const;
    /// The board plane's point under a window pixel for the camera as placed now.
    glm::vec3 planePoint(glm::vec2 screen) const;
    /// Window pixels of a world point seen from `position`.
    glm::vec2 project(const glm::mat4& viewProj, glm::vec3 world) const;
    glm::mat4 viewProjection(glm::vec3 position) const;
    glm::vec3 forward() const;

    float minX_, maxX_, minZ_, maxZ_, pitch_;
    float zoom_ = 1.0f;
    float maxZoom_ = 1.0f;
    float wholeDistance_ = 10.0f;
    glm::vec3 wholeAim_{0.0f};
    glm::vec3 aim_{0.0f};
    glm::vec2 framedFor_{0.0f};
    bool gliding_ = false;
    bool focusing_ = false;
    glm::vec3 focus_{0.0f};
    glm::vec3 lastPen_{0.0f};
    glm::vec2 lastSecondary_{0.0f};
    bool secondaryWas_ = false;
    float frameTime_ = 1.0f / 60.0f; ///< smoothed frame time
    engine::Ref<engine::GameObject> pen_;
    engine::Ref<engine::GameObject> tip_;
    engine::Ref<engine::GameObject> pencil_;
};

} // namespace game
