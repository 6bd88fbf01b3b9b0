#pragma once
// A fixture over shipped boards, each played in a window of its own size.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "game/board/BoardGrid.h"
#include "game/scenes/BoardScene.h"
#include "game/picture/PictureLibrary.h"
#include "game/scenes/SceneTable.h"
#include "support/BoardDriver.h"

namespace testing_board {

/// A shipped board and the window it is played in.
struct BoardView {
    std::string level;
    glm::ivec2 window;
};

inline void PrintTo(const BoardView& v, std::ostream* os) {
    *os << v.level << " at " << v.window.x << " x " << v.window.y;
}

/// "level1_540x960": the test's name for a view.
inline std::string viewName(const ::testing::TestParamInfo<BoardView>& info) {
    return info.param.level + "_" + std::to_string(info.param.window.x) + "x" + std::to_string(info.param.window.y);
}

/// Opens the view's board in the headless runner, with its grid.
class BoardViewTest : public ::testing::TestWithParam<BoardView> {
protected:
    void SetUp() override {
        static bool registered = false;
        if (!registered) game::SceneTable::registerAll();
        registered = true;
        auto loaded = game::PictureLibrary::load(GetParam().level);
        ASSERT_TRUE(loaded) << loaded.error.text();
        grid = std::make_unique<game::BoardGrid>(game::boardGrid(*loaded.picture));
        board = std::make_unique<BoardDriver>(GetParam().level, GetParam().window);
        ASSERT_TRUE(board->loaded);
    }

    std::unique_ptr<game::BoardGrid> grid;
    std::unique_ptr<BoardDriver> board;
};

} // namespace testing_board
