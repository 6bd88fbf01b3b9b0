/*
 * Checks gem placing, the move from number to number, the palette, the pen's movement and tile
 * naming on small boards built from text. The Board fixture parses a 3 x 3 picture, registers a
 * scene that builds it, loads that scene and runs one frame, so the components have started when a
 * test reads them. Tests then move the pen, click palette buttons or feed pointer input, and run a
 * frame before checking the result. The pen tip and the "colors" object share one list of
 * remaining counts, which falls as gems are placed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Prefs.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/core/Scene.h"
#include "game/board/BoardGrid.h"
#include "game/board/TileNumber.h"
#include "game/lookup/SceneSearch.h"
#include "game/board/namer.h"
#include "game/board/penmovement.h"
#include "game/board/raycastingtoboard.h"
#include "game/scenes/BoardScene.h"
#include "game/picture/Picture.h"

using namespace game;
using engine::GameObject;

namespace {

// Three numbers with 3, 2 and 1 tiles, and two background tiles. Row 0 is the far row.
constexpr const char* kBoard = R"(title: Test
white: .
colour: 1 a #D03040
colour: 2 b #30A050
colour: 3 c #3050D0
grid:
aab
ab.
c..
)";

// Holds one running board per test. The picture and the runner are owned here; the other pointers
// lead into the loaded scene and are good only while that scene stays loaded.
class Board : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::install(std::make_unique<engine::PrefStore>(":memory:"));
        auto parsed = Picture::parse(kBoard, "test board");
        ASSERT_TRUE(parsed) << parsed.error.text();
        picture = std::make_shared<Picture>(*parsed.picture);
        // A member cannot be captured by name, and capturing the fixture itself would leave the
        // registered builder pointing at a dead object after the test. The local copy gives the
        // builder its own share of the picture.
        auto pic = picture;
        engine::SceneManager::registerScene("boardtest", [pic](engine::Scene& s) { return buildBoardScene(s, *pic); });
        run = std::make_unique<engine::HeadlessRunner>();
        ASSERT_TRUE(run->loadScene("boardtest"));
        run->step(1); // starts
        tip = engine::find("pen tip")->getComponent<raycastingtoboard>();
        board = engine::find("colors")->getComponent<namer>();
        pen = engine::find("pen");
        container = engine::find("container");
    }
    void TearDown() override { run.reset(); }

    // Puts the pen over a cell and runs a frame (one ray).
    void hover(int col, int row) {
        // The position is set directly, so no drag input or speed limit is involved. The height is
        // kept, because the ray starts from the pen's side of the board.
        glm::vec3 p = pen->transform().position();
        pen->transform().setPosition({boardGrid(*picture).centreX(col), p.y, boardGrid(*picture).centreZ(row)});
        run->step(1);
    }
    // Looks straight down from height 5 over at most 10 units and returns the first object hit, or
    // null if there is none. The tests use the result without a check, so the cell must be on the
    // board.
    GameObject* tileAt(int col, int row) {
        engine::RaycastHit hit;
        glm::vec3 above(boardGrid(*picture).centreX(col), 5.0f, boardGrid(*picture).centreZ(row));
        return engine::Physics::raycast(above, {0, -1, 0}, 10.0f, hit) ? hit.gameObject() : nullptr;
    }
    // Palette children are in number order from index 0, so number 3 is child 2.
    GameObject* button(int number) { return container->transform().child(number - 1)->gameObject(); }
    // Within a button the label is child 0 and the slider child 1; a change of that order in the
    // scene breaks this lookup.
    engine::Slider* slider(int number) {
        return button(number)->transform().child(1)->gameObject()->getComponent<engine::Slider>();
    }
    // The search must find the sparkle even when it is switched off, as the result is used at
    // once; activeSelf then tells shown from hidden.
    bool sparkleShown(int number) {
        return SceneSearch::FindDeep<GameObject>(button(number)->transform(), "Sparkle")->activeSelf();
    }
    // The held gem is the tip's first child, and its material is named after its number, so "2"
    // means a gem for number 2 is in the pen.
    std::string heldMaterial() {
        auto* r = tip->transform().child(0)->find("gem")->gameObject()->getComponent<engine::MeshRenderer>();
        return r->sharedMaterial()->name();
    }

    std::shared_ptr<Picture> picture;
    std::unique_ptr<engine::HeadlessRunner> run;
    raycastingtoboard* tip = nullptr;
    namer* board = nullptr;
    GameObject* pen = nullptr;
    GameObject* container = nullptr;
};

} // namespace

// The expected counts follow from the grid: 1 lies at (0,0), (1,0) and (0,1), 2 at (2,0) and
// (1,1), and 3 at (0,2), written as column, row.
TEST_F(Board, StartCountsTilesBuildsThePaletteAndSharesTheCounts) {
    EXPECT_EQ(*board->boardcounts, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(tip->highestnumberonboard, board->boardcounts) << "one list object, not a copy";
    EXPECT_EQ(board->largenumber, 3);
    EXPECT_EQ(board->presentnumber, 4);
    ASSERT_EQ(container->transform().childCount(), 3);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(button(k)->name(), std::to_string(k));
        // On this board the tile counts happen to be 4 - k: 3 for number 1, 2 for number 2 and 1
        // for number 3. A slider is full when its number is finished.
        EXPECT_FLOAT_EQ(slider(k)->maxValue(), static_cast<float>(4 - k));
        EXPECT_FLOAT_EQ(slider(k)->value(), 0.0f);
        auto* label = button(k)->transform().child(0)->gameObject()->getComponent<engine::Text>();
        EXPECT_EQ(label->text(), std::to_string(k));
        EXPECT_EQ(sparkleShown(k), k == 1);
    }
    EXPECT_FALSE(engine::find("win")) << "the win panel is hidden at start";
    EXPECT_EQ(tip->transform().childCount(), 1);
    EXPECT_EQ(heldMaterial(), "1");
    EXPECT_EQ(tileAt(2, 1)->name(), "white");
    EXPECT_EQ(tileAt(0, 2)->name(), "3");
}

TEST_F(Board, PlacesOnlyOnOpenTilesOfTheCurrentNumber) {
    // The pen still holds a 1, so none of these cells may accept it. A tile that has taken no gem
    // keeps the tag "block", and the white tile carries that tag as well.
    for (auto [col, row] : {std::pair{2, 0}, std::pair{2, 1}, std::pair{0, 2}}) { // a 2, white, a 3
        hover(col, row);
        EXPECT_TRUE(tileAt(col, row)->compareTag("block"));
    }
    EXPECT_TRUE(tip->pineddiamondList.empty());

    hover(0, 0);
    GameObject* tile = tileAt(0, 0);
    EXPECT_TRUE(tile->compareTag("Untagged"));
    ASSERT_EQ(tip->pineddiamondList.size(), 1u);
    GameObject* gem = tip->pineddiamondList[0].get();
    EXPECT_EQ(gem->transform().parent(), &tile->transform());
    EXPECT_GT(gem->transform().position().y, tile->transform().position().y) << "the gem sits on the tile's face";
    // Slider and count run in opposite directions: one gem takes the slider from 0 to 1 and the
    // remaining count from 3 to 2.
    EXPECT_FLOAT_EQ(slider(1)->value(), 1.0f);
    EXPECT_EQ((*board->boardcounts)[0], 2);
    EXPECT_EQ(tip->transform().childCount(), 1) << "a fresh gem is held";

    // Around its gem the filled tile shows the pale print again; open 1s stay lit.
    auto colourOf = [](GameObject* t) { return t->getComponent<engine::MeshRenderer>()->sharedMaterial()->color(); };
    EXPECT_EQ(tile->name(), "1");
    EXPECT_NE(colourOf(tile), colourOf(tileAt(1, 0)));

    // The pen rests on the filled tile for several frames, each of which could place again if the
    // changed tag did not stop it.
    run->step(3);
    hover(0, 0); // the filled tile takes nothing more
    EXPECT_EQ(tip->pineddiamondList.size(), 1u);
    EXPECT_FLOAT_EQ(slider(1)->value(), 1.0f);
}

TEST_F(Board, FinishingANumberMovesOnByExactlyOneAndCountsItOnce) {
    hover(0, 0);
    hover(1, 0);
    EXPECT_EQ(tip->presentdiamond, 1);
    // This is the third and last 1. Within this frame the number is counted as finished, its
    // button is switched off and the pen goes on to number 2.
    hover(0, 1);
    EXPECT_EQ(tip->count, 1);
    EXPECT_FALSE(button(1)->getComponent<engine::Button>()->interactable());
    EXPECT_EQ(tip->presentdiamond, 2);
    EXPECT_EQ(tip->m1, 1);
    EXPECT_TRUE(sparkleShown(2));
    EXPECT_FALSE(sparkleShown(1));
    EXPECT_EQ(heldMaterial(), "2");

    // Number 3 first, then 2: finishing 2 still moves on to 3, whose tiles are all filled.
    button(3)->getComponent<engine::Button>()->click();
    run->step(1);
    EXPECT_EQ(tip->presentdiamond, 3);
    EXPECT_EQ(heldMaterial(), "3");
    hover(0, 2);
    EXPECT_EQ(tip->count, 2);
    EXPECT_EQ(tip->presentdiamond, 3) << "no advance past the last number";
    button(2)->getComponent<engine::Button>()->click();
    run->step(1);
    // Five of the six tiles are now filled, so the win must not be pending yet; the last 2, at
    // (1,1), starts it.
    hover(2, 0);
    EXPECT_FALSE(tip->isInvoking("winActive"));
    hover(1, 1);
    EXPECT_EQ(tip->presentdiamond, 3);
    EXPECT_EQ(tip->count, 3);
    EXPECT_TRUE(tip->isInvoking("winActive")) << "the win sequence has begun";
    for (int k = 1; k <= 3; ++k) EXPECT_FALSE(button(k)->getComponent<engine::Button>()->interactable());
}

TEST_F(Board, PressingTheCurrentNumberReplacesTheHeldGemOnly) {
    // A Ref reads as false once its object is destroyed, which a raw pointer could not show.
    engine::Ref<GameObject> old = tip->transform().child(0)->gameObject();
    button(1)->getComponent<engine::Button>()->click();
    run->step(1);
    EXPECT_FALSE(old);
    EXPECT_EQ(tip->transform().childCount(), 1);
    EXPECT_EQ(tip->presentdiamond, 1);
    EXPECT_TRUE(sparkleShown(1));
}

TEST_F(Board, ThePenFollowsTheDragAtCappedSpeedAndStaysInBounds) {
    auto& in = run->input();
    glm::vec3 start = pen->transform().position();
    // The first move only sets a starting point, so the 5 pixels that follow are a known change
    // made without a press.
    in.feedPointerMove({100, 300});
    run->step(1);
    in.feedPointerMove({105, 300}); // not held: no movement
    run->step(1);
    EXPECT_EQ(pen->transform().position(), start);

    // The press comes at the pointer's present position, so it adds no movement of its own to the
    // measured drag.
    in.feedPointerDown({105, 300});
    run->step(1);
    const float dt = run->fixedStep();
    in.feedPointerMove({107, 300}); // a slow drag: the axis as it is
    run->step(1);
    const float slow = engine::Input::getAxis("Mouse X");
    ASSERT_GT(slow, 0.0f);
    ASSERT_LT(slow, 0.3f);
    // A frame moves the pen by axis times 12 times the step length. With the axis capped at 0.3,
    // the top speed is 0.3 * 12 = 3.6 units a second, however far the pointer jumps.
    EXPECT_NEAR(pen->transform().position().x - start.x, slow * 12 * dt, 1e-4f);
    glm::vec3 afterSlow = pen->transform().position();
    in.feedPointerMove({207, 300}); // a fast one: capped at 0.3
    run->step(1);
    ASSERT_GT(engine::Input::getAxis("Mouse X"), 0.3f);
    EXPECT_NEAR(pen->transform().position().x - afterSlow.x, 0.3f * 12 * dt, 1e-4f);
    EXPECT_FLOAT_EQ(pen->transform().position().y, start.y) << "the height never changes";

    // A long drag up and to the left ends at the bounds.
    glm::vec2 p{207, 300};
    // The pointer runs far outside the window, which does no harm because the pen follows changes
    // in position, not the position itself. Since each step is capped, it takes many frames to
    // reach a bound.
    for (int i = 0; i < 600; ++i) {
        p += glm::vec2(-40, 40);
        in.feedPointerMove(p);
        run->step(1);
    }
    // The square board fills the layout's width, so X keeps its bounds; in depth the pen
    // stops half a tile past the board's edge.
    const BoardGrid grid = boardGrid(*picture);
    EXPECT_FLOAT_EQ(pen->transform().position().x, -5.5f);
    EXPECT_FLOAT_EQ(pen->transform().position().z, grid.maxZ() + grid.pitch() * 0.5f);
    for (int i = 0; i < 600; ++i) {
        p += glm::vec2(40, -40);
        in.feedPointerMove(p);
        run->step(1);
    }
    EXPECT_FLOAT_EQ(pen->transform().position().x, 5.55f);
    EXPECT_FLOAT_EQ(pen->transform().position().z, grid.minZ() - grid.pitch() * 0.5f);

    // Auto-fill turns drag movement off.
    pen->getComponent<penmovement>()->isMove = false;
    // The pen stands at its right bound, so the drag that follows goes left: a drag to the right
    // would leave it still even with movement switched on.
    glm::vec3 held = pen->transform().position();
    in.feedPointerMove(p + glm::vec2(-20, 0));
    run->step(1);
    EXPECT_EQ(pen->transform().position(), held);
}

TEST(PenBounds, ThePenStaysOverBoardsOfEveryShape) {
    // A long drag toward each corner ends half a tile past the board's corner, or at the
    // layout's bounds where the board fills them: a 3 : 1 board keeps the pen out from under
    // the top bar, a 1 : 3 board off the sides.
    struct Case {
        int columns, rows;
    };
    // The shapes are 3 : 1, 1 : 3 and 3 : 1 again with smaller tiles, which changes how far half a
    // tile reaches.
    for (const Case c : {Case{12, 4}, Case{4, 12}, Case{30, 10}}) {
        std::string text = "title: Shape\ncolour: 1 a #D03040\ncolour: 2 b #30A050\ngrid:\n";
        // Rows alternate between b and a, starting with b at row 0, so both declared colours occur
        // on the board.
        for (int r = 0; r < c.rows; ++r) text += std::string(static_cast<size_t>(c.columns), r % 2 ? 'a' : 'b') + "\n";
        auto parsed = Picture::parse(text, "shape");
        ASSERT_TRUE(parsed) << parsed.error.text();
        auto pic = std::make_shared<Picture>(*parsed.picture);
        engine::Prefs::install(std::make_unique<engine::PrefStore>(":memory:"));
        // The same scene name is registered again for each shape, and the expected bounds hold
        // only if the newest builder is the one loaded.
        engine::SceneManager::registerScene("penbounds", [pic](engine::Scene& s) { return buildBoardScene(s, *pic); });
        engine::HeadlessRunner run;
        ASSERT_TRUE(run.loadScene("penbounds"));
        run.step(1);
        GameObject* pen = engine::find("pen");
        const BoardGrid grid = boardGrid(*pic);
        const float reach = grid.pitch() * 0.5f;
        // The tighter limit wins on each side: the larger of the two low values and the smaller of
        // the two high ones.
        const float lowX = std::max(penmovement::kMinX, grid.minX() - reach),
                    highX = std::min(penmovement::kMaxX, grid.maxX() + reach);
        const float lowZ = std::max(penmovement::kMinZ, grid.minZ() - reach),
                    highZ = std::min(penmovement::kMaxZ, grid.maxZ() + reach);
        glm::vec2 p{270, 480};
        run.input().feedPointerDown(p);
        run.step(1);
        // The press is held throughout, and each leg starts from the corner where the last one
        // ended: up left, down right, up right, then down left. The sign of the direction picks
        // the bound to compare with.
        for (glm::vec2 way : {glm::vec2(-30, 30), glm::vec2(30, -30), glm::vec2(30, 30), glm::vec2(-30, -30)}) {
            for (int i = 0; i < 500; ++i) {
                p += way;
                run.input().feedPointerMove(p);
                run.step(1);
            }
            const glm::vec3 at = pen->transform().position();
            EXPECT_FLOAT_EQ(at.x, way.x < 0 ? lowX : highX) << c.columns << " x " << c.rows;
            EXPECT_FLOAT_EQ(at.z, way.y < 0 ? lowZ : highZ) << c.columns << " x " << c.rows;
        }
    }
}

namespace {
// The same board with one "1" tile given a material named "01".
engine::SceneBuild buildWithOddName(engine::Scene& s, const Picture& p) {
    engine::SceneBuild inner = buildBoardScene(s, p);
    // The inner build is run to its end in one go, because the tiles must exist before one of them
    // can be given another material.
    while (inner.step()) {
    }
    for (GameObject* root : s.rootObjects()) {
        if (root->name() != "colors") continue;
        engine::Transform* first = root->transform().child(0)->child(0);
        auto* r = first->gameObject()->getComponent<engine::MeshRenderer>();
        // A new material is made instead of renaming the shared one, so the other tiles of number
        // 1 keep theirs. This happens during the build, before the board reads names at its start.
        auto odd = engine::Material::create("01 (Instance)", r->sharedMaterial()->color());
        r->setSharedMaterial(odd);
    }
    // This makes the function a coroutine, as its return type requires; nothing else in the body
    // does.
    co_return;
}
} // namespace

TEST_F(Board, TileNamesCompareAsTextAndLoseTheInstanceSuffix) {
    auto pic = picture;
    engine::SceneManager::registerScene("boardodd", [pic](engine::Scene& s) { return buildWithOddName(s, *pic); });
    ASSERT_TRUE(run->loadScene("boardodd"));
    run->step(1);
    auto* b = engine::find("colors")->getComponent<namer>();
    // Read as a number, "01" would be 1 and the first count would stay 3. Compared as text it
    // matches no number, which leaves two.
    EXPECT_EQ(*b->boardcounts, (std::vector<int>{2, 2, 1})) << "\"01\" is not number 1";
    EXPECT_EQ(engine::find("colors")->transform().child(0)->child(0)->gameObject()->name(), "01");
}

// Zero stands for "not a number", which cannot clash with a real one because numbers start at 1.
// Signs, spaces and trailing letters are refused, though common conversion functions accept them,
// and 99999999999 gives 0 because it does not fit a 32-bit int.
TEST(TileNumber, ReadsOnlyPlainPositiveDecimals) {
    struct Case {
        const char* name;
        int number;
    };
    const Case cases[] = {{"1", 1},  {"17", 17}, {"0", 0},     {"-3", 0},         {"+3", 0},         {" 3", 0},
                          {"3a", 0}, {"", 0},    {"white", 0}, {"emptyboard", 0}, {"99999999999", 0}};
    for (const Case& c : cases) EXPECT_EQ(game::TileNumber::parse(c.name), c.number) << c.name;
}
