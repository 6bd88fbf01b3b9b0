#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

/// Marks the tile the pen tip's ray meets ("aim"): a ring in the current number's colour
/// with a dark rim, lying on the tile's face, at least kMinPixels across on screen however
/// far the view is. It only shows the ray's result; the ray and the tip are the pen tip's.
class AimMarker final : public engine::Behaviour {
    GM_COMPONENT(AimMarker)
public:
    /// The ring's size across, in tiles, and its least size on screen in window pixels.
    static constexpr float kTiles = 1.15f;
    static constexpr float kMinPixels = 26.0f;

    /// `pitch`: the board's tile pitch; `faceHeight`: the world height of the tiles' faces.
    explicit AimMarker(float pitch = 0.25f, float faceHeight = 0.0f) : pitch_(pitch), faceHeight_(faceHeight) {}

    /// The tile marked now, or null when the ray meets none.
    engine::GameObject* marked() const { return marked_.get(); }

protected:
    void start() override;
    void lateUpdate() override;

private:
    void show(bool on);
    float pitch_;
    float faceHeight_;
    engine::Ref<engine::GameObject> marked_;
    engine::Ref<engine::GameObject> ring_;
    engine::Ref<engine::GameObject> rim_;
};

} // namespace game
