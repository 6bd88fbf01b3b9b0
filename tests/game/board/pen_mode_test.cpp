// The two pens through a player's input: the rules' pen (capped, the default) and "Pen under
// the pointer" (the pen goes where the pointer is and paints its whole way), the aim marker
// that shows where the next gem lands, the one-time offer of the setting, and the reach of
// zoom and pan.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <map>
#include <ostream>
#include <string>

#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/platform/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "game/board/AimMarker.h"
#include "game/board/BoardGrid.h"
#include "game/board/penmovement.h"
#include "game/board/raycastingtoboard.h"
#include "game/state/PrefKeys.h"
#include "game/scenes/BoardArt.h"
#include "game/scenes/BoardScene.h"
#include "game/picture/PictureLibrary.h"
#include "game/scenes/SceneTable.h"
#include "support/BoardViewTest.h"

using testing_board::BoardDriver;

namespace {

class PenMode : public testing_board::BoardViewTest {
protected:
    void SetUp() override {
        BoardViewTest::SetUp();
        if (HasFatalFailure()) return;
        pen = engine::find("pen")->getComponent<game::penmovement>();
        tip = game::raycastingtoboard::inScene();
        faceY = game::BoardArt::tileFaceHeight() * grid->scale();
    }
    size_t placed() const { return tip->pineddiamondList.size(); }
    static glm::ivec2 centreOf(const engine::Component* widget) {
        const auto c = engine::UiFactory::rect(widget)->worldCorners();
        return glm::ivec2(glm::round((c[0] + c[2]) * 0.5f));
    }
    glm::ivec2 onFace(glm::vec3 tileCentre) const {
        return glm::ivec2(glm::round(board->onScreen({tileCentre.x, faceY, tileCentre.z})));
    }
    /// The open tiles of `number`, by row centre (world Z) and then column centre (world X).
    std::map<float, std::map<float, engine::GameObject*>> openTiles(int number) const {
        std::map<float, std::map<float, engine::GameObject*>> rows;
        engine::Transform* tiles = engine::find("colors")->transform().find("tiles");
        for (int i = 0; i < tiles->childCount(); ++i) {
            engine::GameObject* t = tiles->child(i)->gameObject();
            if (t->name() == std::to_string(number) && t->compareTag("block"))
                rows[t->transform().position().z][t->transform().position().x] = t;
        }
        return rows;
    }
    /// The row holding the most open tiles of `number`, and its tiles left to right.
    std::map<float, engine::GameObject*> fullestRow(int number) const {
        std::map<float, engine::GameObject*> best;
        for (const auto& [z, row] : openTiles(number))
            if (row.size() > best.size()) best = row;
        return best;
    }

    game::penmovement* pen = nullptr;
    game::raycastingtoboard* tip = nullptr;
    float faceY = 0;
};

} // namespace

TEST_P(PenMode, UnderThePointerTheTipKeepsUpWithARowCrossedInThreeFramesAndPaintsEveryTile) {
    pen->underPointer = true;
    const std::map<float, engine::GameObject*> row = fullestRow(tip->presentdiamond);
    ASSERT_GE(row.size(), 3u);
    const glm::vec3 first = row.begin()->second->transform().position();
    const glm::vec3 last = row.rbegin()->second->transform().position();
    // From the outer edge of the row's first tile to that of its last (the pen reaches half a
    // tile past the board), fast.
    const glm::ivec2 from = onFace(first - glm::vec3(grid->pitch() * 0.45f, 0, 0));
    const glm::ivec2 to(onFace(last + glm::vec3(grid->pitch() * 0.45f, 0, 0)).x, from.y);
    const int perFrame = std::max(8, (to.x - from.x) / 3);
    board->down(from);
    glm::ivec2 at = from;
    while (at != to) {
        // One row lies level on screen: the camera only tilts.
        at = glm::ivec2(std::min(at.x + perFrame, to.x), from.y);
        board->move(at);
        const glm::vec3 t = board->tip()->transform().position();
        EXPECT_LT(glm::distance(board->onScreen({t.x, faceY, t.z}), glm::vec2(at)), 1.5f)
            << "the tip is under the pointer";
    }
    board->up(to);
    for (const auto& [x, tile] : row)
        EXPECT_FALSE(tile->compareTag("block")) << "tile at x " << x << " was skipped at " << perFrame << " px a frame";
}

TEST_P(PenMode, TheRulesPenStaysTheDefaultAndFallsBehindAFastDrag) {
    EXPECT_FALSE(pen->underPointer);
    const glm::vec3 start = board->tip()->transform().position();
    const glm::ivec2 from(board->tipOnScreen());
    board->down(from);
    // 20 frames of 12 px: far over the cap of 0.3 axis units a frame.
    for (int i = 1; i <= 20; ++i) board->move(from + glm::ivec2(12 * i, 0));
    board->up(board->pointer());
    const float moved = board->tip()->transform().position().x - start.x;
    EXPECT_NEAR(moved, 20 * 0.3f * 12.0f * board->run.fixedStep(), 1e-3f) << "capped every frame";
}

TEST_P(PenMode, ATapOnAnOpenTileFillsItAndNothingOnTheWayThere) {
    pen->underPointer = true;
    const auto rows = openTiles(tip->presentdiamond);
    ASSERT_FALSE(rows.empty());
    // The open tile of the current number farthest from the pen: a tap there fills it alone.
    const glm::vec3 penAt = board->tip()->transform().position();
    engine::GameObject* target = nullptr;
    float far = -1;
    for (const auto& [z, row] : rows)
        for (const auto& [x, t] : row)
            if (float d = glm::distance(glm::vec2(x, z), glm::vec2(penAt.x, penAt.z)); d > far) {
                far = d;
                target = t;
            }
    board->tap(onFace(target->transform().position()));
    EXPECT_FALSE(target->compareTag("block"));
    EXPECT_EQ(placed(), 1u) << "the pen jumped there without painting the way";
}

TEST_P(PenMode, TheAimMarksTheTileTheNextGemLandsIn) {
    auto* aim = engine::find("aim")->getComponent<game::AimMarker>();
    // The pen starts over a tile that is not of number 1: the marker shows it, under the tip.
    board->step();
    engine::GameObject* marked = aim->marked();
    ASSERT_TRUE(marked);
    const glm::vec3 t = board->tip()->transform().position(), c = marked->transform().position();
    EXPECT_LE(std::abs(t.x - c.x), grid->pitch() * 0.5f + 1e-4f);
    EXPECT_LE(std::abs(t.z - c.z), grid->pitch() * 0.5f + 1e-4f);
    EXPECT_NE(marked->name(), "1");
    // Seen whole, the ring is big enough to see, whatever the tiles' size.
    engine::Transform& ring = engine::find("aim")->transform();
    const float across = glm::distance(board->onScreen(ring.position()),
                                       board->onScreen(ring.position() + glm::vec3(ring.localScale().x, 0, 0)));
    EXPECT_GE(across, game::AimMarker::kMinPixels - 0.5f);
    // Picking the marked tile's number sets the next gem exactly there.
    const int number = std::stoi(marked->name());
    if (marked->compareTag("block")) {
        engine::GameObject* button = engine::find("container")->transform().child(number - 1)->gameObject();
        board->tap(centreOf(button->getComponent<engine::Button>()));
        EXPECT_FALSE(marked->compareTag("block"));
        ASSERT_FALSE(tip->pineddiamondList.empty());
        EXPECT_EQ(tip->pineddiamondList.back()->transform().parent()->gameObject(), marked);
    }
}

TEST_P(PenMode, DragsThatOutrunThePenOfferThePointerPenOnce) {
    auto card = [] { return engine::find("penModeOffer/card"); };
    EXPECT_FALSE(card());
    const glm::ivec2 from(board->tipOnScreen());
    board->down(from);
    // Back and forth, fast, for two seconds: not yet.
    glm::ivec2 at = from;
    for (int i = 0; i < 120; ++i) board->move(at += glm::ivec2(i % 20 < 10 ? 15 : -15, 0));
    EXPECT_FALSE(card());
    for (int i = 0; i < 90; ++i) board->move(at += glm::ivec2(i % 20 < 10 ? 15 : -15, 0));
    board->up(at);
    ASSERT_TRUE(card()) << "offered after three seconds over the cap";
    EXPECT_EQ(engine::Prefs::getString(game::PrefKeys::penUnderPointer, "unset"), "false")
        << "offered counts as chosen";
    board->tap(centreOf(engine::find("penModeOffer/card/turnOn")->getComponent<engine::Button>()));
    EXPECT_FALSE(card());
    EXPECT_TRUE(pen->underPointer);
    EXPECT_EQ(engine::Prefs::getString(game::PrefKeys::penUnderPointer, "unset"), "true");
}

// The offer goes with the pen: a finished picture puts the pen away before the level-complete
// card opens, and the offer must not stand over that card.
TEST_P(PenMode, TheOfferGoesWhenThePenIsPutAway) {
    auto card = [] { return engine::find("penModeOffer/card"); };
    const glm::ivec2 from(board->tipOnScreen());
    board->down(from);
    glm::ivec2 at = from;
    for (int i = 0; i < 210; ++i) board->move(at += glm::ivec2(i % 20 < 10 ? 15 : -15, 0));
    board->up(at);
    ASSERT_TRUE(card());
    pen->gameObject()->setActive(false);
    board->step();
    EXPECT_FALSE(card());
}

TEST_P(PenMode, ZoomReachesBigTilesAndPanningFollowsThePointerOneToOne) {
    game::BoardCamera* cam = board->camera();
    const glm::vec3 centre(grid->centreX(grid->columns() / 2), 0, grid->centreZ(grid->rows() / 2));
    const glm::ivec2 mid(board->onScreen(centre));
    for (int i = 0; i < 60; ++i) board->wheel(mid, 1.0f);
    EXPECT_FLOAT_EQ(cam->zoom(), cam->maxZoom());
    const glm::vec3 under = centre;
    const float tile = glm::distance(board->onScreen(under), board->onScreen(under + glm::vec3(grid->pitch(), 0, 0)));
    EXPECT_GE(tile, 96.0f) << "a tile at the closest zoom";

    // Back out to a middle zoom, then a 120 px right-button drag carries the board 120 px.
    for (int i = 0; i < 60 && cam->zoom() > 3.0f; ++i) board->wheel(mid, -1.0f);
    auto& in = board->run.input();
    const glm::vec2 before = board->onScreen(centre);
    in.feedSecondaryDown(glm::vec2(mid));
    board->step();
    for (int i = 1; i <= 12; ++i) {
        in.feedPointerMove(glm::vec2(mid) + glm::vec2(10.0f * i, 0));
        board->step();
    }
    in.feedSecondaryUp(glm::vec2(mid) + glm::vec2(120, 0));
    board->step();
    EXPECT_NEAR(board->onScreen(centre).x - before.x, 120.0f, 2.0f);

    // The arrows pan too.
    const float aimX = cam->aim().x, aimZ = cam->aim().z;
    board->key(engine::keys::Right);
    EXPECT_GT(cam->aim().x, aimX);
    board->key(engine::keys::Up);
    EXPECT_GT(cam->aim().z, aimZ) << "up shows the far side";
}

TEST_P(PenMode, ThePencilKeepsTheLayoutsSizeInEveryWindow) {
    // The pencil spans 5.07 units of its model from its point up to its cap; on screen it is
    // about a quarter of the layout's width, in landscape as in portrait.
    engine::Transform& model = engine::find("pen/pen model")->transform();
    const float length = glm::distance(board->onScreen(model.transformPoint({0, 0, 0})),
                                       board->onScreen(model.transformPoint({0, 5.07f, 0})));
    const float layoutWidth = 720.0f * board->run.input().referenceScale();
    EXPECT_GT(length, 0.15f * layoutWidth);
    EXPECT_LT(length, 0.32f * layoutWidth) << "not giant in a wide window";
}

using testing_board::BoardView;
INSTANTIATE_TEST_SUITE_P(Boards, PenMode,
                         ::testing::Values(BoardView{"level1", {540, 960}}, BoardView{"level30", {540, 960}},
                                           BoardView{"level1", {1280, 720}}),
                         testing_board::viewName);
