/*
 * Points out the open tiles of the current number on the board, with beating rings on those in
 * view and edge arrows towards those outside it. Each frame lateUpdate reads the number and its
 * count of open tiles from raycastingtoboard, and rescan refills open_ when that count changes.
 * The tiles are then sorted by distance from the camera's aim, so the nearest ones claim the rings
 * and the arrow directions first. The arrow handler and the find key move the view through
 * BoardCamera, using tiles gathered by these same steps.
 */
#include "game/board/LastTiles.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>
#include <string>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiFactory.h"
#include "game/board/BoardCamera.h"
#include "game/board/BoardLook.h"
#include "game/board/raycastingtoboard.h"

namespace game {

namespace {

constexpr int kFindKey = 'f';
// Tiles looked at a frame, nearest to the view's middle first.
constexpr size_t kConsidered = 256;
// Arrows for the eight directions, counter-clockwise from the right.
constexpr const char* kArrowGlyphs[LastTiles::kArrows] = {"\u2192", "\u2197", "\u2191", "\u2196",
                                                          "\u2190", "\u2199", "\u2193", "\u2198"};

// Null without a main camera or without a BoardCamera on it, so callers test the result before
// use.
BoardCamera* boardCamera() {
    engine::GameObject* cam = engine::mainCamera();
    return cam ? cam->getComponent<BoardCamera>() : nullptr;
}

glm::vec3 faceOf(const engine::GameObject& tile) {
    // The tiles lie face up at y = 0; their faces are a hair above, which the view barely shows.
    return tile.transform().position();
}

} // namespace

// The arrows find their handler by this name, so it must stay the same as the one given to onClick
// in start.
const engine::MethodTable& LastTiles::methods() const {
    static const engine::MethodTable table{engine::method("followArrow", &LastTiles::followArrow)};
    return table;
}

void LastTiles::start() {
    engine::Transform* parent = &transform();
    // The rings lie on the board: "last rings" holds kMarked of them (the scene's).
    if (engine::GameObject* holder = engine::find("last rings"))
        for (int i = 0; i < holder->transform().childCount() && i < kMarked; ++i) {
            // Rings start hidden and are switched on one by one in lateUpdate as tiles in view
            // claim them.
            engine::GameObject* ring = holder->transform().child(i)->gameObject();
            ring->setActive(false);
            rings_.emplace_back(ring);
        }
    engine::UiBuilder builder("LastTiles", engine::UiFactory::theme());
    builder.controller(this);
    for (int i = 0; i < kArrows; ++i) {
        const engine::UiNode arrow = engine::ui::button("arrow " + std::to_string(i))
                                         .text(kArrowGlyphs[i])
                                         .color({0.98f, 0.42f, 0.56f, 1.0f})
                                         .radius(38.0f)
                                         .place({{0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {76, 76}})
                                         .onClick("followArrow", std::to_string(i))
                                         .inactive();
        arrows_.emplace_back(builder.build(parent, arrow).root->getComponent<engine::Button>());
        // Grows in step with arrows_, because both are read with the same direction index.
        arrowTiles_.emplace_back();
    }
}

void LastTiles::hideAll() {
    for (auto& r : rings_)
        if (r) r->setActive(false);
    for (auto& a : arrows_)
        if (a) a->gameObject()->setActive(false);
    // The entries are cleared but not removed, so a direction index stays valid after hiding.
    for (auto& t : arrowTiles_) t = nullptr;
    shown_.clear();
}

// Collects the tiles tagged "block" whose name is the number. The list is emptied first, so a
// board without the tile group leaves nothing to point at. It walks the whole group, which is why
// lateUpdate calls it on a change of count and not every frame.
void LastTiles::rescan(int number) {
    open_.clear();
    engine::GameObject* colors = engine::find("colors");
    engine::Transform* group = colors ? colors->transform().find(raycastingtoboard::kTileGroup) : nullptr;
    if (!group) return;
    const std::string name = std::to_string(number);
    for (int i = 0; i < group->childCount(); ++i) {
        engine::GameObject* tile = group->child(i)->gameObject();
        if (tile->compareTag("block") && tile->name() == name) open_.emplace_back(tile);
    }
}

// Null for an index out of range, and for a hidden arrow, so a press on it does nothing.
engine::GameObject* LastTiles::arrowTarget(int i) const {
    if (i < 0 || i >= static_cast<int>(arrows_.size()) || !arrows_[static_cast<size_t>(i)]) return nullptr;
    if (!arrows_[static_cast<size_t>(i)]->gameObject()->activeSelf()) return nullptr;
    return arrowTiles_[static_cast<size_t>(i)].get();
}

void LastTiles::followArrow(int i) {
    if (engine::GameObject* tile = arrowTarget(i))
        if (BoardCamera* cam = boardCamera()) cam->bringIntoView(faceOf(*tile));
}

void LastTiles::findNearest() {
    finding_ = true;
    // An active frame has at least one tile left, so -1 can't match its count and forces a rescan.
    left_ = -1; // scan afresh
    raycastingtoboard* tip = raycastingtoboard::inScene();
    if (!tip) return;
    rescan(tip->presentdiamond);
    BoardCamera* cam = boardCamera();
    if (!cam || open_.empty()) return;
    const glm::vec3 mid = cam->aim();
    auto nearest = std::min_element(open_.begin(), open_.end(), [&](const auto& a, const auto& b) {
        return glm::distance(faceOf(*a), mid) < glm::distance(faceOf(*b), mid);
    });
    // To the middle of the view, clear of the arrows at its edges.
    if (*nearest) cam->bringIntoView(faceOf(**nearest));
}

void LastTiles::lateUpdate() {
    raycastingtoboard* tip = raycastingtoboard::inScene();
    BoardCamera* cam = boardCamera();
    engine::Camera* view = engine::Camera::main();
    if (!tip || !tip->gameObject()->activeInHierarchy() || !cam || !view) {
        hideAll();
        return;
    }
    const int number = tip->presentdiamond;
    const auto& counts = *tip->highestnumberonboard;
    const int m = number - 1;
    // Numbers start at 1 and the counts at index 0. A number outside the list counts as 0 left,
    // which hides everything.
    const int left = m >= 0 && m < static_cast<int>(counts.size()) ? counts[static_cast<size_t>(m)] : 0;
    if (number != number_) {
        // A number just finished: show the whole board, where the next one's tiles pulse.
        const int was = number_ - 1;
        // A count of 0 tells a finished number from one the player just switched away from.
        // number_ starts at 0, so the first number seen moves nothing.
        if (number_ > 0 && was >= 0 && was < static_cast<int>(counts.size()) && counts[static_cast<size_t>(was)] == 0 &&
            cam->zoom() > 1.0f)
            cam->showWhole();
        number_ = number;
        finding_ = false;
        left_ = -1;
    }
    // Read after the number change above, which would otherwise clear finding_ again in the same
    // frame.
    if (engine::Input::keyDown(kFindKey)) findNearest();
    // After the find key the marks stay on, however many tiles are open, until the number changes.
    const bool active = left > 0 && (left <= BoardLook::kFewLeft || finding_);
    if (!active) {
        hideAll();
        left_ = -1;
        return;
    }
    if (left != left_) {
        rescan(number);
        left_ = left;
    }
    // Between scans a tile may be destroyed or lose its tag, and the sort below dereferences every
    // entry.
    open_.erase(std::remove_if(open_.begin(), open_.end(), [](const auto& t) { return !t || !t->compareTag("block"); }),
                open_.end());

    glm::vec2 lo, hi;
    cam->viewRegion(lo, hi);
    const glm::vec2 centre = (lo + hi) * 0.5f;
    const float scale = std::max(engine::Input::referenceScale(), 1e-3f);
    pulse_ += engine::Time::deltaTime();
    // Runs between 0 and 1, one beat in about 0.9 seconds (2 pi / 7).
    const float beat = 0.5f + 0.5f * std::sin(pulse_ * 7.0f);

    // Nearest to the view's middle first.
    const glm::vec3 mid = cam->aim();
    // Only the nearest kConsidered: a big board's number can have tens of thousands open.
    const size_t considered = std::min(open_.size(), kConsidered);
    std::partial_sort(
        open_.begin(), open_.begin() + static_cast<std::ptrdiff_t>(considered), open_.end(),
        [&](const auto& a, const auto& b) { return glm::distance(faceOf(*a), mid) < glm::distance(faceOf(*b), mid); });
    shown_.clear();
    for (auto& t : arrowTiles_) t = nullptr;
    size_t ring = 0;
    const glm::vec4 colour = m >= 0 && m < static_cast<int>(tip->materialsfordiamonds.size())
                                 ? tip->materialsfordiamonds[static_cast<size_t>(m)]->color()
                                 : glm::vec4(1.0f);
    for (size_t k = 0; k < considered; ++k) {
        const auto& tile = open_[k];
        const glm::vec3 at = faceOf(*tile);
        const glm::vec3 s = view->worldToScreenPoint(at);
        const glm::vec2 p(s.x, s.y);
        if (s.z > 0.0f && cam->inView(at)) {
            // Goes on instead of stopping, since a tile further down the list may be out of view
            // and still need an arrow.
            if (ring >= rings_.size()) continue;
            engine::GameObject* r = rings_[ring++].get();
            if (!r) continue;
            // At least kRingPixels across on screen, beating.
            const float pitch = tile->transform().lossyScale().x / kTileWidthShare;
            // Measured by projecting a point one pitch to the right. With a pitch of 1 and 20
            // pixels a unit, the ring needs 40 / 20 = 2 units, more than the usual 1.5, and beats
            // between 2 and 2.6.
            const float pixelsPerUnit =
                glm::length(glm::vec2(view->worldToScreenPoint(at + glm::vec3(pitch, 0, 0))) - p) /
                std::max(pitch, 1e-6f);
            const float size =
                std::max(pitch * 1.5f, pixelsPerUnit > 0 ? kRingPixels / pixelsPerUnit : 0.0f) * (1.0f + 0.3f * beat);
            // The extra 2% of the pitch keeps the ring off the plane of the tile's face.
            r->transform().setPosition({at.x, at.y + faceLift_ + pitch * 0.02f, at.z});
            r->transform().setLocalScale({size, 1.0f, size});
            if (engine::Transform* inner = r->transform().find("ring"))
                if (auto* mr = inner->gameObject()->getComponent<engine::MeshRenderer>(); mr && mr->sharedMaterial())
                    mr->sharedMaterial()->setColor(glm::mix(colour, glm::vec4(1.0f), 0.5f * beat));
            r->setActive(true);
            shown_.emplace_back(tile.get());
            continue;
        }
        // Out of view: the arrow of its direction leads to the nearest such tile.
        glm::vec2 d = p - centre;
        // Perspective mirrors a point behind the camera, so its offset is turned round to give the
        // true direction.
        if (s.z <= 0.0f) d = -d;
        const float angle = std::atan2(d.y, d.x);
        // Rounds to the nearest eighth, from -4 to 4, and wraps it to 0 to 7: straight down is -2,
        // so (-2 + 8) % 8 = 6, the down arrow.
        const int dir = (static_cast<int>(std::lround(angle / (glm::pi<float>() / 4.0f))) + kArrows) % kArrows;
        // The list runs nearest first, so the first tile in a direction keeps the arrow.
        if (arrowTiles_[static_cast<size_t>(dir)]) continue;
        arrowTiles_[static_cast<size_t>(dir)] = tile.get();
        shown_.emplace_back(tile.get());
    }
    for (; ring < rings_.size(); ++ring)
        if (rings_[ring]) rings_[ring]->setActive(false);
    const float margin = 48.0f * scale;
    for (int i = 0; i < kArrows; ++i) {
        engine::Button* a = arrows_[static_cast<size_t>(i)].get();
        if (!a) continue;
        engine::GameObject* tile = arrowTiles_[static_cast<size_t>(i)].get();
        a->gameObject()->setActive(tile != nullptr);
        if (!tile) continue;
        // On the edge of the view, along the way from its middle to the tile.
        const glm::vec3 s = view->worldToScreenPoint(faceOf(*tile));
        glm::vec2 d = glm::vec2(s.x, s.y) - centre;
        if (s.z <= 0.0f) d = -d;
        const glm::vec2 half = (hi - lo) * 0.5f - glm::vec2(margin);
        // The smaller factor is where the line meets the box first: half (300, 500) and d (600,
        // 200) give 0.5 and 2.5, so the arrow sits at (300, 100) from the centre. The cap at 1
        // below stops it from overshooting a tile inside the box.
        const float k = std::min(std::abs(d.x) > 1e-3f ? half.x / std::abs(d.x) : 1e9f,
                                 std::abs(d.y) > 1e-3f ? half.y / std::abs(d.y) : 1e9f);
        const glm::vec2 at = centre + d * std::min(k, 1.0f);
        // Window pixels become reference units here, the reverse of the scaling applied to the
        // margin.
        engine::UiFactory::rect(a)->setAnchoredPosition(at / scale);
    }
}

} // namespace game
