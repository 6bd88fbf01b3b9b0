// How painting feels, through the input a player gives, on a fixed step: the pen keeps up
// with the finger on screen, the interface keeps its drags, and the view zooms and pans
// without touching the pen.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/Button.h"
#include "game/scenes/SceneTable.h"
#include "game/board/BoardGrid.h"
#include "game/board/penmovement.h"
#include "game/board/raycastingtoboard.h"
#include "game/scenes/BoardScene.h"
#include "game/picture/PictureLibrary.h"
#include "support/BoardViewTest.h"

using testing_board::BoardDriver;
using testing_board::BoardView;

namespace {

// Adds the pen and pixel measures to the shared board view setup. Each test runs once per level
// and window size, so distances are worked out from the view or the window instead of being fixed.
class Feel : public testing_board::BoardViewTest {
protected:
    void SetUp() override {
        BoardViewTest::SetUp();
        // A failed ASSERT in the base setup leaves only that function, so without this check the
        // lookup would go on with no board loaded.
        if (HasFatalFailure()) return;
        pen = engine::find("pen");
    }
    size_t placed() const { return game::raycastingtoboard::inScene()->pineddiamondList.size(); }
    /// The most pixels a frame that stay under the axes' cap, at the pen's place now.
    int slowPixels() const {
        // Divides 0.25, a little under the pen's cap of 0.3, by the axis value one pixel gives. If
        // a pixel gave 0.1, the result would be 2.5, cut to 2. Zooming in makes a pixel worth
        // less, so more pixels are allowed; the minimum of 1 keeps a slide moving.
        glm::vec2 zoom = board->run.input().viewZoom();
        float perPixel = engine::InputState::kAxisSensitivity / board->run.input().referenceScale() / zoom.x;
        return std::max(1, static_cast<int>(0.25f / perPixel));
    }
    // Projects two points one tile apart in x and measures the gap on screen, so the result
    // follows the current zoom and the depth of the given point.
    float tilePixels(glm::vec3 at) const {
        return glm::length(board->onScreen(at + glm::vec3(grid->pitch(), 0, 0)) - board->onScreen(at));
    }

    engine::GameObject* pen = nullptr;
};

} // namespace

// Compares the tip with the pointer halfway and at the end, so a steady difference in speed shows
// up as well as a wrong end point.
TEST_P(Feel, ASweepAcrossTheBoardCarriesThePenTipUnderThePointer) {
    // Bring the pen to the left edge of the middle row first.
    const float y = board->tip()->transform().position().y;
    const float midZ = grid->centreZ(grid->rows() / 2);
    // Pressing where the tip appears starts the pointer and the pen together, which the steering
    // and the later comparison build on.
    board->down(glm::ivec2(board->tipOnScreen()));
    ASSERT_TRUE(board->steerTipTo({grid->minX(), y, midZ}, grid->pitch() * 0.2f, 3));
    board->up(board->pointer());
    const float startX = board->tip()->transform().position().x;

    // Then sweep the pointer from the board's left edge to its right edge on that row.
    glm::vec3 tip = board->tip()->transform().position();
    glm::ivec2 from(board->onScreen(tip));
    glm::ivec2 to(board->onScreen({grid->maxX(), tip.y, tip.z}));
    // Rounding to whole pixels could put the two ends on different rows; sharing y keeps the sweep
    // level.
    to.y = from.y;
    board->down(from);
    // A faster slide would run into the speed cap, and the pen would fall behind the pointer for a
    // reason this test is not about.
    const int perFrame = slowPixels();
    const glm::ivec2 middle((from.x + to.x) / 2, from.y);
    board->slide(middle, perFrame);
    glm::vec2 halfway = board->tipOnScreen();
    EXPECT_LE(std::abs(halfway.x - middle.x), 2 * tilePixels(board->tip()->transform().position()))
        << "halfway: tip at " << halfway.x << ", pointer at " << middle.x;
    board->slide(to, perFrame);
    board->up(to);
    glm::vec2 end = board->tipOnScreen();
    EXPECT_LE(glm::length(end - glm::vec2(to)), 2 * tilePixels(board->tip()->transform().position()))
        << "end: tip at " << end.x << "," << end.y << ", pointer at " << to.x << "," << to.y;
    // The nearness checks alone would also pass for a short sweep, so the tip must have covered at
    // least 80 percent of the board's width.
    EXPECT_GT(board->tip()->transform().position().x - startX, (grid->maxX() - grid->minX()) * 0.8f)
        << "the pen crossed the board";
}

TEST_P(Feel, NoButtonOfTheHudCoversTheBoard) {
    // Starting from reversed extremes lets the first corner set both ends. All four corners are
    // projected because perspective may draw the near and far edges at different widths, and the
    // box has to hold both.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (float x : {grid->minX(), grid->maxX()})
        for (float z : {grid->minZ(), grid->maxZ()}) {
            glm::vec2 p = board->onScreen({x, 0.0f, z});
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    for (engine::Button* b : engine::findObjectsOfType<engine::Button>()) {
        glm::vec2 blo(1e9f), bhi(-1e9f);
        for (glm::vec2 c : engine::UiFactory::rect(b)->worldCorners()) {
            blo = glm::min(blo, c);
            bhi = glm::max(bhi, c);
        }
        // The boxes overlap only if they do so in both directions. The comparisons are strict, so
        // a button that just touches the board's edge passes.
        const bool overlaps = blo.x < hi.x && bhi.x > lo.x && blo.y < hi.y && bhi.y > lo.y;
        EXPECT_FALSE(overlaps) << b->gameObject()->name() << " at " << blo.x << "," << blo.y << " - " << bhi.x << ","
                               << bhi.y << " covers the board at " << lo.x << "," << lo.y << " - " << hi.x << ","
                               << hi.y;
    }
}

TEST_P(Feel, ScrollingThePaletteScrollsOnlyThePalette) {
    // Positions below are given in reference units and multiplied by this scale, so the drag
    // starts at the same place of the layout in either window size.
    const float r = board->run.input().referenceScale();
    engine::GameObject* container = engine::find("container");
    auto* content = container->getComponent<engine::RectTransform>();
    const glm::vec2 contentWas = content->anchoredPosition();
    const glm::vec3 penWas = pen->transform().position();
    const glm::vec3 cameraWas = engine::find("Main Camera")->transform().position();
    // Drag the strip to the left, starting on a button, and with the wheel over it.
    glm::ivec2 start(static_cast<int>(600 * r), static_cast<int>(95 * r));
    board->down(start);
    board->slide(start - glm::ivec2(static_cast<int>(400 * r), 0), 6);
    board->up(board->pointer());
    board->wheel(start, -2.0f);
    // The extra frames give a delayed effect on the pen or the camera time to show before the
    // checks.
    board->step(30);
    EXPECT_EQ(pen->transform().position(), penWas);
    EXPECT_EQ(placed(), 0u);
    EXPECT_EQ(engine::find("Main Camera")->transform().position(), cameraWas) << "the view stays";
    // A short palette may have nothing to scroll, so movement is required only with more than five
    // buttons.
    if (container->transform().childCount() > 5) {
        EXPECT_NE(content->anchoredPosition(), contentWas) << "the palette scrolled";
    }
}

TEST_P(Feel, WheelZoomInAndOutReturnsTheSameViewAndNeverMovesThePen) {
    game::BoardCamera* cam = board->camera();
    engine::Transform& view = engine::find("Main Camera")->transform();
    const glm::vec3 whole = view.position();
    const glm::vec3 penWas = pen->transform().position();
    // The point lies a quarter of the way across and a third of the way down, away from the
    // middle, so a zoom that ignored the pointer would shift it on screen.
    const glm::ivec2 at(board->onScreen({grid->centreX(grid->columns() / 4), 0.0f, grid->centreZ(grid->rows() / 3)}));
    for (int i = 0; i < 3; ++i) board->wheel(at, 1.0f);
    EXPECT_GT(cam->zoom(), 1.0f);
    // The tolerance grows with the window: 2.5 pixels at a width of 540 and 5 at 1080. Part of it
    // covers the pointer position being cut to whole pixels.
    EXPECT_LT(
        glm::distance(board->onScreen({grid->centreX(grid->columns() / 4), 0.0f, grid->centreZ(grid->rows() / 3)}),
                      glm::vec2(at)),
        2.5f * GetParam().window.x / 540.0f)
        << "the board point under the pointer stays under it";
    // The same number of steps back must undo the zoom fully, with no drift left in the camera's
    // position.
    for (int i = 0; i < 3; ++i) board->wheel(at, -1.0f);
    EXPECT_FLOAT_EQ(cam->zoom(), 1.0f);
    EXPECT_LT(glm::distance(view.position(), whole), 1e-4f);
    EXPECT_EQ(pen->transform().position(), penWas);
    EXPECT_EQ(placed(), 0u);

    // + zooms about the pointer, 0 glides back to the whole board.
    board->key(engine::keys::Plus);
    board->key(engine::keys::Plus);
    EXPECT_GT(cam->zoom(), 1.0f);
    board->key(engine::keys::Zero);
    // The return is gradual, so 90 frames pass before the view is compared with the start.
    board->step(90);
    EXPECT_FLOAT_EQ(cam->zoom(), 1.0f);
    EXPECT_LT(glm::distance(view.position(), whole), 1e-4f);
}

TEST_P(Feel, APinchZoomsAndATwoFingerDragPansWithoutPainting) {
    game::BoardCamera* cam = board->camera();
    auto& in = board->run.input();
    const glm::vec3 penWas = pen->transform().position();
    const glm::vec2 mid = board->tipOnScreen();
    // The first finger is the pointer too, as on a phone.
    in.feedTouchDown(1, mid - glm::vec2(20, 0));
    // The first finger is fed both as a touch and as the pointer, while the second is a touch
    // alone. For one frame it therefore looks like an ordinary press, which must not paint or move
    // the pen.
    in.feedPointerDown(mid - glm::vec2(20, 0));
    board->step();
    in.feedTouchDown(2, mid + glm::vec2(20, 0));
    board->step();
    // The fingers move apart evenly about a fixed middle, from 40 to 200 pixels, so the gesture
    // asks for zoom with no panning.
    for (int i = 1; i <= 20; ++i) {
        glm::vec2 a = mid - glm::vec2(20 + 4 * i, 0), b = mid + glm::vec2(20 + 4 * i, 0);
        in.feedTouchMove(1, a);
        in.feedPointerMove(a);
        in.feedTouchMove(2, b);
        board->step();
    }
    const float zoomed = cam->zoom();
    // A board whose largest zoom is below 1.5 cannot reach that value. With a maximum of 1.2, for
    // example, the test asks for more than 1.188.
    EXPECT_GT(zoomed, std::min(1.5f, cam->maxZoom() * 0.99f));
    const glm::vec3 aimWas = cam->aim();
    // Both fingers go down 60 pixels while staying 200 apart, so this part asks for panning with
    // no change of zoom.
    for (int i = 1; i <= 10; ++i) {
        glm::vec2 a = mid - glm::vec2(100, 6 * i), b = mid + glm::vec2(100, -6 * i);
        in.feedTouchMove(1, a);
        in.feedPointerMove(a);
        in.feedTouchMove(2, b);
        board->step();
    }
    // Close to the whole view there is little room to pan, so the direction is checked only when
    // the board is clearly zoomed in.
    if (zoomed > 1.1f) {
        EXPECT_GT(cam->aim().z, aimWas.z) << "dragging down brings the far side into view";
    }
    in.feedTouchUp(2);
    in.feedTouchUp(1);
    in.feedPointerUp(mid);
    board->step(3);
    EXPECT_EQ(pen->transform().position(), penWas);
    EXPECT_EQ(placed(), 0u);
}

TEST_P(Feel, ARightButtonDragPansAndADoubleClickShowsTheWholeBoard) {
    game::BoardCamera* cam = board->camera();
    engine::Transform& view = engine::find("Main Camera")->transform();
    const glm::vec3 whole = view.position();
    const glm::vec3 penWas = pen->transform().position();
    auto& in = board->run.input();
    const glm::vec2 mid = board->tipOnScreen();
    // The view is zoomed in first, because a whole board leaves the drag little to move.
    board->wheel(glm::ivec2(mid), 3.0f);
    const glm::vec3 aimWas = cam->aim();
    in.feedSecondaryDown(mid);
    board->step();
    for (int i = 1; i <= 20; ++i) {
        // The drag covers 80 pixels to the right in steps of 4, with only the secondary button
        // held.
        in.feedPointerMove(mid + glm::vec2(4.0f * i, 0));
        board->step();
    }
    in.feedSecondaryUp(mid + glm::vec2(80, 0));
    board->step();
    if (cam->zoom() > 1.1f) {
        EXPECT_LT(cam->aim().x, aimWas.x) << "dragging right brings the left side into view";
    }
    EXPECT_EQ(pen->transform().position(), penWas);
    // The double click is fed as one press with a count of 2. It lands where the tip stood at the
    // start, yet it must neither place a gem nor move the pen.
    in.feedPointerDown(mid, 2);
    board->step();
    in.feedPointerUp(mid);
    board->step(90);
    EXPECT_FLOAT_EQ(cam->zoom(), 1.0f);
    EXPECT_LT(glm::distance(view.position(), whole), 1e-4f);
    EXPECT_EQ(pen->transform().position(), penWas);
    EXPECT_EQ(placed(), 0u);
}

// Both windows have the same 9 : 16 shape, so they differ in pixel scale and not in layout
// proportions.
INSTANTIATE_TEST_SUITE_P(Boards, Feel,
                         ::testing::Values(BoardView{"level1", {540, 960}}, BoardView{"level1", {1080, 1920}},
                                           BoardView{"level30", {540, 960}}, BoardView{"level30", {1080, 1920}}),
                         testing_board::viewName);

// Every shipped picture and the biggest a board takes fill the pen's range: the tiles stay
// within its bounds, and one of the two directions is filled.
TEST(BoardGridFit, EveryBoardUpToTheLargestFillsThePensRange) {
    // The fixed sizes cover the extremes, such as a single tile and strips of 512 by 3 either way
    // round; the shipped pictures are added after them.
    std::vector<std::pair<int, int>> sizes{{512, 512}, {1, 1}, {512, 3}, {3, 512}, {12, 12}, {44, 66}};
    for (const auto& entry : game::PictureLibrary::all()) {
        auto loaded = game::PictureLibrary::load(entry.name);
        ASSERT_TRUE(loaded) << loaded.error.text();
        sizes.emplace_back(loaded.picture->width(), loaded.picture->height());
    }
    const float rangeX = game::penmovement::kMaxX - game::penmovement::kMinX;
    const float rangeZ = game::penmovement::kMaxZ - game::penmovement::kMinZ;
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        game::BoardGrid g(w, h);
        EXPECT_GE(g.minX(), game::penmovement::kMinX - 1e-4f);
        EXPECT_LE(g.maxX(), game::penmovement::kMaxX + 1e-4f);
        EXPECT_GE(g.minZ(), game::penmovement::kMinZ - 1e-4f);
        EXPECT_LE(g.maxZ(), game::penmovement::kMaxZ + 1e-4f);
        // Tiles are square, so the tighter direction sets their size and the other may keep a
        // margin. Either one filling its range is enough.
        EXPECT_TRUE(std::abs(g.maxX() - g.minX() - rangeX) < 1e-3f || std::abs(g.maxZ() - g.minZ() - rangeZ) < 1e-3f);
        // On a board one tile wide or high, index 1 lies outside it, but the centre is still
        // calculated and the spacing must hold.
        EXPECT_NEAR(g.centreX(1) - g.centreX(0), g.pitch(), 1e-5f);
        EXPECT_NEAR(g.centreZ(0) - g.centreZ(1), g.pitch(), 1e-5f) << "row 0 is the far edge";
        EXPECT_NEAR(g.centreX(0) - g.pitch() / 2, g.minX(), 1e-4f);
    }
    // At 512 x 512 the width is the limiting direction, so the pitch is the pen's x range divided
    // by 512.
    EXPECT_NEAR(game::BoardGrid(512, 512).pitch(), rangeX / 512, 1e-6f);
}
