#include "game/board/TileNumbers.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/GridTexture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/text/GlyphAtlas.h"
#include "game/board/BoardLook.h"
#include "game/board/TileNumber.h"
#include "game/board/raycastingtoboard.h"

namespace game {

namespace {
// The pencil model's length and radius in its own space (see BoardArt::addPenModel).
constexpr float kPencilLength = 5.07f;
constexpr float kPencilRadius = 0.26f;
// The height of a tile's face over its origin, in the tile's own (scaled) units.
constexpr float kTileFaceLocal = 1.6f;
} // namespace

TileNumbers::TileNumbers() { setRaycastTarget(false); }

TileNumbers::TileNumbers(const TileNumbers& other) : engine::Graphic(other) {}

void TileNumbers::start() {
    if (engine::GameObject* colors = engine::find("colors")) {
        if (engine::Transform* group = colors->transform().child(0)) tiles_ = group->gameObject();
        grid_ = colors->getComponent<engine::GridTexture>();
    }
    penModel_ = engine::find("pen/pen model");
}

void TileNumbers::lateUpdate() {
    // A new gem, another current number or a moving camera changes what is drawn.
    engine::Camera* cam = engine::Camera::main();
    uint64_t camVersion = cam ? cam->transform().changeVersion() : 0;
    raycastingtoboard* tip = raycastingtoboard::inScene();
    size_t placed = tip ? tip->pineddiamondList.size() : 0;
    int current = tip ? tip->presentdiamond : 0;
    glm::vec2 screen = engine::Renderer::current().screenSize();
    // The pencil hides the numbers under it, so they follow it too.
    uint64_t penVersion = penModel_ && penModel_->activeInHierarchy() ? penModel_->transform().changeVersion() : 0;
    if (camVersion != seenCamera_ || placed != seenPlaced_ || current != seenCurrent_ || screen != seenScreen_ ||
        penVersion != seenPen_) {
        seenCamera_ = camVersion;
        seenPen_ = penVersion;
        seenPlaced_ = placed;
        seenCurrent_ = current;
        seenScreen_ = screen;
        setVerticesDirty();
    }
}

engine::TextLayout& TileNumbers::layoutFor(int number, int pixels, bool current, bool lightText) {
    auto key = std::make_tuple(number, pixels, current, lightText);
    auto& slot = layouts_[key];
    if (!slot) {
        slot = std::make_shared<engine::TextLayout>(engine::Engine::current().service<engine::GlyphAtlas>());
        engine::TextSettings s;
        s.fontSize = std::max(6.0f, pixels * 0.5f);
        s.bold = current;
        s.color = lightText ? glm::vec4(1.0f) : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
        s.horizontalAlign = engine::HorizontalAlign::Center;
        s.verticalAlign = engine::VerticalAlign::Middle;
        s.wrap = false;
        s.richText = false;
        slot->layout(std::to_string(number), {static_cast<float>(pixels), static_cast<float>(pixels)}, s);
    }
    return *slot;
}

void TileNumbers::indexCells(const engine::GridTexture& grid) {
    engine::Transform& group = tiles_->transform();
    indexedChildren_ = group.childCount();
    cellTiles_.assign(static_cast<size_t>(grid.columns()) * static_cast<size_t>(grid.rows()), -1);
    for (int i = 0; i < group.childCount(); ++i) {
        engine::Transform& tile = *group.child(i);
        const glm::vec3 at = tile.position();
        int cell = grid.cellAt(at);
        if (cell >= 0 && cellTiles_[static_cast<size_t>(cell)] < 0) cellTiles_[static_cast<size_t>(cell)] = i;
    }
}

void TileNumbers::draw(engine::UiDrawList& list, const engine::UiDrawContext& ctx) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam || !tiles_) return;
    raycastingtoboard* tip = raycastingtoboard::inScene();
    int current = tip ? tip->presentdiamond : 0;
    // The pencil on screen: a segment from its point up its length, and its half width.
    bool pencil = penModel_ && penModel_->activeInHierarchy();
    glm::vec2 pencilA{0.0f}, pencilB{0.0f};
    float pencilR = 0;
    if (pencil) {
        engine::Transform& m = penModel_->transform();
        glm::vec3 a = cam->worldToScreenPoint(m.position());
        glm::vec3 b = cam->worldToScreenPoint(m.transformPoint({0.0f, kPencilLength, 0.0f}));
        glm::vec3 side = cam->worldToScreenPoint(m.transformPoint({kPencilRadius, kPencilLength * 0.5f, 0.0f}));
        pencilA = glm::vec2(a);
        pencilB = glm::vec2(b);
        pencilR = glm::length(glm::vec2(side) - (pencilA + pencilB) * 0.5f);
        pencil = a.z > 0.0f && b.z > 0.0f;
    }
    auto underPencil = [&](glm::vec2 p, float margin) {
        glm::vec2 ab = pencilB - pencilA;
        float t = glm::clamp(glm::dot(p - pencilA, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
        return glm::length(p - (pencilA + t * ab)) < pencilR + margin;
    };
    const glm::vec2 screen = engine::Renderer::current().screenSize();
    const float minPixels = kMinTilePixels * std::min(screen.x / 720.0f, screen.y / 1280.0f);
    engine::Transform& group = tiles_->transform();
    // On a board's grid only the cells in view are visited, and none while every tile in
    // view is under the readable size.
    engine::GridTexture* grid = grid_.get();
    engine::GridTexture::CellRect cells{};
    if (grid) {
        if (group.childCount() == 0) return;
        // The tiles' faces, from the first tile (all lie alike on the grid).
        engine::Transform& first = *group.child(0);
        const float faceLift =
            glm::dot(first.position() - grid->firstCell(), grid->normal()) + kTileFaceLocal * first.localScale().y;
        const float tileWidth = first.localScale().x;
        const float step = glm::length(grid->columnStep());
        const float largest = grid->largestCellPixels(*cam, screen, faceLift) * (step > 0 ? tileWidth / step : 1.0f);
        // A margin for what the corners' estimate may miss; each tile is still measured.
        if (largest < minPixels * 0.75f) return;
        cells = grid->cellsInView(*cam, screen, faceLift);
        // The lookup is built the first time numbers show, not with the board.
        if (indexedChildren_ != group.childCount()) indexCells(*grid);
    }
    const int columns = grid ? grid->columns() : 0;
    const int visits = grid ? (cells.x1 - cells.x0) * (cells.y1 - cells.y0) : group.childCount();
    for (int v = 0; v < visits; ++v) {
        int i = v;
        if (grid) {
            const int width = cells.x1 - cells.x0;
            const int cell = (cells.y0 + v / width) * columns + cells.x0 + v % width;
            i = cellTiles_[static_cast<size_t>(cell)];
            if (i < 0 || i >= group.childCount()) continue;
        }
        engine::Transform& tile = *group.child(i);
        engine::GameObject* obj = tile.gameObject();
        if (!obj->compareTag("block") || !obj->activeInHierarchy()) continue;
        int number = TileNumber::parse(obj->name());
        if (number <= 0) continue;
        // The tile's face: its origin lifted to the face, and one tile's width across.
        const glm::vec3 extent = tile.localScale();
        glm::vec3 centre = tile.position() + glm::vec3(0.0f, kTileFaceLocal * extent.y, 0.0f);
        glm::vec3 c = cam->worldToScreenPoint(centre);
        if (c.z <= 0.0f) continue;
        glm::vec3 edge = cam->worldToScreenPoint(centre + glm::vec3(extent.x, 0.0f, 0.0f));
        float px = std::abs(edge.x - c.x);
        if (px < minPixels) continue;
        int size = static_cast<int>(std::lround(px));
        if (pencil && underPencil(glm::vec2(c), px * 0.1f)) continue;
        // Black or white, whichever reads better on the tile's colour as drawn now.
        bool isCurrent = number == current;
        bool light = false;
        if (auto* r = obj->getComponent<engine::MeshRenderer>(); r && r->sharedMaterial())
            light = BoardLook::digitColour(r->sharedMaterial()->color()).r > 0.5f;
        engine::TextLayout& text = layoutFor(number, size, isCurrent, light);
        text.draw(list, glm::vec2(c.x, c.y) - glm::vec2(size * 0.5f), 1.0f, ctx.clip);
    }
}

} // namespace game
