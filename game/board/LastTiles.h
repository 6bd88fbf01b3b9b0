#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Image;
class Text;
} // namespace engine

namespace game {

/// Helps to find a number's last tiles (on "last tiles", a layer over the board): while the
/// current number has BoardLook::kFewLeft tiles or fewer open, or after the find key (F), a
/// ring on the board ("last rings", the scene's) beats around each of them in view (the
/// nearest kMarked), and for those out of view
/// an arrow at the view's edge points their way, one per direction; pressing an arrow (or F)
/// brings the nearest one into view. When a number is finished on a zoomed view, the view
/// glides back to the whole board, where the next number's tiles show. None of it paints.
class LastTiles final : public engine::Behaviour {
    GM_COMPONENT(LastTiles)
public:
    /// Rings at most, and the ring's least size in window pixels.
    static constexpr int kMarked = 10;
    static constexpr float kRingPixels = 40.0f;
    /// A tile's width against the board's pitch (its local X scale over the pitch).
    static constexpr float kTileWidthShare = 0.92f;

    /// `faceLift`: the height of the tiles' faces over their origins.
    explicit LastTiles(float faceLift = 0.0f) : faceLift_(faceLift) {}
    /// Arrows: one per eighth of the compass.
    static constexpr int kArrows = 8;

    /// The tiles being pointed out now (nearest to the view's middle first).
    const std::vector<engine::Ref<engine::GameObject>>& shown() const { return shown_; }
    /// Whether the arrow of direction `i` (0 = right, counter-clockwise) shows now, and the tile
    /// it leads to.
    engine::GameObject* arrowTarget(int i) const;
    /// Brings the open tile of the current number nearest to the view's middle into view (F).
    void findNearest();
    /// An arrow's press: brings its tile into view.
    void followArrow(int i);

    const engine::MethodTable& methods() const override;

protected:
    void start() override;
    void lateUpdate() override;

private:
    void rescan(int number);
    void hideAll();

    float faceLift_;
    int number_ = 0;
    int left_ = -1;
    bool finding_ = false;
    float pulse_ = 0.0f;
    std::vector<engine::Ref<engine::GameObject>> open_;
    std::vector<engine::Ref<engine::GameObject>> shown_;
    std::vector<engine::Ref<engine::GameObject>> rings_;
    std::vector<engine::Ref<engine::Button>> arrows_;
    std::vector<engine::Ref<engine::GameObject>> arrowTiles_;
};

} // namespace game
