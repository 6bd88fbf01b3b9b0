// Finding a number's last tiles on a zoomed view: rings on those in view, arrows toward
// the others, the find key and the arrows bring them into view, and a finished number shows
// the whole board again.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <string>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "game/board/BoardCamera.h"
#include "game/board/LastTiles.h"
#include "game/board/penmovement.h"
#include "game/board/raycastingtoboard.h"
#include "game/scenes/BoardArt.h"
#include "game/scenes/BoardScene.h"
#include "game/picture/PictureLibrary.h"
#include "game/scenes/SceneTable.h"
#include "support/BoardDriver.h"

using testing_board::BoardDriver;

namespace {

// The tests act as a player does, with taps, keys and the wheel, and then read the rules' state
// from tip, the view from cam and the rings and arrows from last. Those three point into the
// loaded scene and are valid only as long as board keeps it.
class LastTilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::SceneTable::registerAll();
        board = std::make_unique<BoardDriver>("level1", glm::ivec2(540, 960));
        ASSERT_TRUE(board->loaded);
        tip = game::raycastingtoboard::inScene();
        cam = board->camera();
        last = engine::find("last tiles")->getComponent<game::LastTiles>();
    }
    // Corners 0 and 2 lie diagonally opposite, so their mean is the centre: (100, 40) and (180,
    // 100) give (140, 70). It is rounded because a tap takes whole pixels.
    static glm::ivec2 centreOf(engine::GameObject* o) {
        const auto c = engine::UiFactory::rect(o->getComponent<engine::RectTransform>())->worldCorners();
        return glm::ivec2(glm::round((c[0] + c[2]) * 0.5f));
    }
    // Numbers count from 1 and the palette's children from 0. The ASSERT leaves only this helper
    // when it fails; the calling test runs on.
    void pick(int number) {
        board->tap(centreOf(engine::find("container")->transform().child(number - 1)->gameObject()));
        ASSERT_EQ(tip->presentdiamond, number);
    }
    int left() const { return leftOf(tip->presentdiamond); }
    // Despite its name, the list holds how many tiles of each number are still open, with number 1
    // at index 0.
    int leftOf(int number) const { return (*tip->highestnumberonboard)[static_cast<size_t>(number - 1)]; }
    int activeArrows() const {
        int n = 0;
        for (int i = 0; i < game::LastTiles::kArrows; ++i) n += last->arrowTarget(i) != nullptr;
        return n;
    }
    /// Zooms all the way in at the near right corner of the board (level 1's last numbers
    /// lie toward the far left).
    void zoomAtCorner() {
        const auto loaded = game::PictureLibrary::load("level1");
        const game::BoardGrid grid = game::boardGrid(*loaded.picture);
        // One pitch in from the right and near edges, so the wheel turns over the board and not on
        // its rim. The pixel is worked out once, in the view before zooming.
        const glm::ivec2 corner(board->onScreen({grid.maxX() - grid.pitch(), 0, grid.minZ() + grid.pitch()}));
        for (int i = 0; i < 40; ++i) board->wheel(corner, 1.0f);
        board->step(2);
    }

    std::unique_ptr<BoardDriver> board;
    game::raycastingtoboard* tip = nullptr;
    game::BoardCamera* cam = nullptr;
    game::LastTiles* last = nullptr;
};

} // namespace

TEST_F(LastTilesTest, ANumberWithManyTilesLeftIsNotPointedOut) {
    board->step(2);
    // Guards the premise: should level1 change so that its first number has ten tiles or fewer,
    // the test stops here instead of blaming the rings.
    ASSERT_GT(left(), 10);
    EXPECT_TRUE(last->shown().empty());
    EXPECT_EQ(activeArrows(), 0);
}

TEST_F(LastTilesTest, ArrowsLeadToTheLastTilesOutOfView) {
    pick(4);
    ASSERT_LE(left(), 10);
    EXPECT_EQ(static_cast<int>(last->shown().size()), left()) << "the whole board shows a ring on each";
    int rings = 0;
    engine::Transform& holder = engine::find("last rings")->transform();
    // Counts only the active children, so rings that are switched off but still in the holder
    // don't matter.
    for (int i = 0; i < holder.childCount(); ++i) rings += holder.child(i)->gameObject()->activeSelf();
    EXPECT_EQ(rings, left());
    EXPECT_EQ(activeArrows(), 0);
    zoomAtCorner();
    ASSERT_GT(activeArrows(), 0) << "tiles out of view get arrows";
    for (int i = 0; i < game::LastTiles::kArrows; ++i) {
        // Kept before the tap, because the arrow may lose or change its target once the view has
        // moved. One arrow is enough, hence the break.
        engine::GameObject* tile = last->arrowTarget(i);
        if (!tile) continue;
        EXPECT_FALSE(cam->inView(tile->transform().position()));
        board->tap(centreOf(engine::find("last tiles")->transform().find("arrow " + std::to_string(i))->gameObject()));
        board->step(60);
        EXPECT_TRUE(cam->inView(tile->transform().position())) << "the arrow's press brought its tile into view";
        EXPECT_GT(cam->zoom(), 1.0f) << "at the same zoom";
        break;
    }
    EXPECT_EQ(tip->pineddiamondList.size(), 0u) << "finding paints nothing";
}

TEST_F(LastTilesTest, TheFindKeyLeadsThroughANumberAndTheWholeBoardShowsWhenItIsDone) {
    // With this pen a tap puts the tip straight on the tapped tile and fills it, which the loop
    // below relies on.
    engine::find("pen")->getComponent<game::penmovement>()->underPointer = true;
    pick(3);
    // Remembered because presentdiamond moves on to the next number when this one is finished;
    // left() would then count the wrong tiles.
    const int number = tip->presentdiamond;
    zoomAtCorner();
    // Each pass should fill one tile. The guard ends the loop if a pass makes no progress, and the
    // check after it then reports the tiles still open.
    for (int guard = 0; leftOf(number) > 0 && guard < 20; ++guard) {
        board->key('f');
        board->step(60);
        ASSERT_FALSE(last->shown().empty());
        engine::GameObject* tile = last->shown().front().get();
        ASSERT_TRUE(cam->inView(tile->transform().position())) << "the nearest is in view";
        const glm::vec3 c = tile->transform().position();
        // Projected only after the 60 frames of travel; a pixel worked out while the view still
        // moved would miss the tile.
        board->tap(glm::ivec2(glm::round(board->onScreen({c.x, 0.0f, c.z}))));
        EXPECT_FALSE(tile->compareTag("block")) << "tile at " << c.x << ", " << c.z;
        // The last tile is left out, since filling it sends the view back to the whole board.
        if (leftOf(number) > 0) {
            EXPECT_GT(cam->zoom(), 1.0f);
        }
    }
    EXPECT_EQ(leftOf(number), 0);
    EXPECT_EQ(tip->presentdiamond, number + 1);
    board->step(90);
    EXPECT_FLOAT_EQ(cam->zoom(), 1.0f) << "the whole board shows where the next number lies";
}
