// The board from the keyboard: W A S D drive the pen as a drag at full speed does, holding
// Space is holding the pointer, number keys and [ ] pick palette numbers.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/core/InputState.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/board/PaletteKeys.h"
#include "game/board/penmovement.h"
#include "game/board/raycastingtoboard.h"
#include "game/scenes/SceneTable.h"
#include "support/BoardDriver.h"

using testing_board::BoardDriver;

namespace {

// Each test gets its own driver with level1 loaded in a 540 x 960 window, so pen position and
// palette number never carry over from one test to the next. Input goes in through feed calls on
// the driver's run, and the tests read the result from the scene after stepping the board.
class BoardKeys : public ::testing::Test {
protected:
    void SetUp() override {
        // Static because gtest builds a new fixture object for each test; a plain member would be
        // false again every time.
        static bool registered = false;
        if (!registered) game::SceneTable::registerAll();
        registered = true;
        board = std::make_unique<BoardDriver>("level1", glm::ivec2(540, 960));
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use board and pen
        // without checking them again.
        ASSERT_TRUE(board->loaded);
        pen = engine::find("pen");
        ASSERT_TRUE(pen);
    }
    engine::InputState& in() { return board->run.input(); }
    int current() const { return game::raycastingtoboard::inScene()->presentdiamond; }
    // Press and release each get a frame of their own, so two presses of the same key in a row, as
    // with '[' below, arrive as two separate presses.
    void press(int key) {
        in().feedKeyDown(key);
        board->step();
        in().feedKeyUp(key);
        board->step();
    }

    std::unique_ptr<BoardDriver> board;
    engine::GameObject* pen = nullptr;
};

TEST_F(BoardKeys, HeldLettersDriveThePenAtTheRulesSpeedAndLettingGoStopsIt) {
    // With a clamp of 0.3, for example, this gives 3.6 units a second, so 0.9 units in the quarter
    // second measured below.
    const float speed = game::penmovement::kAxisClamp * 12.0f; // units a second on each axis
    struct Case {
        int key;
        glm::vec3 way;
    };
    // Opposite keys follow each other, so each pair brings the pen back to about where it began
    // and the drives don't add up toward the board's edge.
    const Case cases[] = {{'d', {1, 0, 0}}, {'a', {-1, 0, 0}}, {'w', {0, 0, 1}}, {'s', {0, 0, -1}}};
    for (const Case& c : cases) {
        const glm::vec3 start = pen->transform().position();
        in().feedKeyDown(c.key);
        board->step(15); // a quarter of a second
        in().feedKeyUp(c.key);
        // Read before any further step, so the distance covers exactly the 15 frames with the key
        // down.
        const glm::vec3 moved = pen->transform().position() - start;
        // Along the pen's own axes: the pen is not turned on a board.
        EXPECT_NEAR(glm::dot(moved, c.way), speed * 0.25f, 0.02f) << char(c.key);
        const glm::vec3 stopped = pen->transform().position();
        board->step(10);
        // Exact equality on purpose: the pen must not glide on after the release, even by a
        // rounding error.
        EXPECT_EQ(pen->transform().position(), stopped) << char(c.key);
    }
}

TEST_F(BoardKeys, AGamepadsLeftStickDrivesThePenInProportionUpToTheRulesSpeed) {
    const float speed = game::penmovement::kAxisClamp * 12.0f;
    for (float push : {1.0f, 0.5f}) {
        const glm::vec3 start = pen->transform().position();
        in().feedStick({push, 0.0f});
        board->step(15);
        in().feedStick({0.0f, 0.0f});
        EXPECT_NEAR(pen->transform().position().x - start.x, push * speed * 0.25f, 0.02f) << push;
    }
}

TEST_F(BoardKeys, HoldingSpaceIsHoldingThePointerAndTheMouseDrivesThePen) {
    const glm::vec3 start = pen->transform().position();
    in().feedPointerMove({270, 480});
    board->step();
    in().feedPointerMove({300, 480});
    board->step();
    EXPECT_EQ(pen->transform().position(), start) << "moving the mouse alone moves nothing";
    in().feedKeyDown(engine::keys::Space);
    // The press gets its own frame while the pointer still rests at x 300, so the following move
    // to 330 counts as a drag of 30 pixels.
    board->step();
    in().feedPointerMove({330, 480});
    board->step();
    EXPECT_GT(pen->transform().position().x, start.x);
    in().feedKeyUp(engine::keys::Space);
}

TEST_F(BoardKeys, NumberKeysAndBracketsPickPaletteNumbers) {
    ASSERT_EQ(current(), 1);
    press('2');
    EXPECT_EQ(current(), 2);
    press('[');
    EXPECT_EQ(current(), 1);
    press('[');
    const int count = engine::find("container")->transform().childCount();
    EXPECT_EQ(current(), count) << "round to the last";
    press(']');
    EXPECT_EQ(current(), 1);
}

TEST(PaletteKeysPick, SkipsFinishedNumbersAndGoesRound) {
    auto openBut3 = [](int n) { return n != 3; };
    struct Case {
        int key, current, count, expected;
    };
    // A result of 0 means no number is picked. With 3 finished, ']' from 2 passes over it to 4 and
    // '[' from 4 goes back to 2, while '[' from 1 goes round to 5.
    const Case cases[] = {
        {'2', 1, 5, 2},
        {'3', 1, 5, 0} /* finished */,
        {'7', 1, 5, 0} /* no such number */,
        {']', 2, 5, 4},
        {'[', 4, 5, 2},
        {'[', 1, 5, 5},
        {']', 5, 5, 1},
        {'x', 1, 5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::PaletteKeys::pick(c.key, c.current, c.count, openBut3), c.expected)
            << char(c.key) << " from " << c.current;
    // Going round comes back to the current number itself, which must give 0 and not 1.
    EXPECT_EQ(game::PaletteKeys::pick(']', 1, 1, [](int) { return true; }), 0) << "nothing else to go to";
}

} // namespace
