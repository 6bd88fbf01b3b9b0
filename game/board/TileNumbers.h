#pragma once
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Graphic.h"

namespace engine {
class Camera;
class GameObject;
class GridTexture;
} // namespace engine

namespace game {

/// Draws each open tile's colour number over the board, sized to the tile on screen; a
/// filled tile shows its gem instead. Redrawn only when a gem is placed or the view moves.
class TileNumbers : public engine::Graphic {
    GM_COMPONENT(TileNumbers)
public:
    TileNumbers();
    TileNumbers(const TileNumbers& other);

    /// Tiles smaller than this on screen (reference pixels of the 720 x 1280 layout, so the
    /// figures keep a readable size on any window) show no number until the view zooms in.
    static constexpr float kMinTilePixels = 22.0f;

    void draw(engine::UiDrawList& list, const engine::UiDrawContext& ctx) override;
    bool raycast(glm::vec2) const override { return false; }

protected:
    void start() override;
    void lateUpdate() override;
    void populateMesh(engine::UiMesh&, const engine::UiRect&, float) override {}

private:
    engine::TextLayout& layoutFor(int number, int pixels, bool current, bool lightText);
    /// Maps each cell of the board's grid to its tile (a child index of the tile group);
    /// built once, and again if the group's children change in number.
    void indexCells(const engine::GridTexture& grid);

    engine::Ref<engine::GameObject> tiles_;
    engine::Ref<engine::GameObject> penModel_;
    engine::Ref<engine::GridTexture> grid_;
    std::vector<int32_t> cellTiles_; ///< child index per cell, -1 for none
    int indexedChildren_ = -1;
    uint64_t seenCamera_ = 0;
    uint64_t seenPen_ = 0;
    size_t seenPlaced_ = static_cast<size_t>(-1);
    int seenCurrent_ = -1;
    glm::vec2 seenScreen_{0.0f};
    std::map<std::tuple<int, int, bool, bool>, std::shared_ptr<engine::TextLayout>> layouts_;
};

} // namespace game
