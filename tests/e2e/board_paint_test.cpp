// Paints free level 1 to the end in the real program, offscreen, with input events only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <glm/glm.hpp>
#include <regex>
#include <sstream>

#include "AppProcess.h"
#include "support/BoardDriver.h"
#include "game/scenes/SceneTable.h"
#include "game/scenes/BoardScene.h"
#include "game/picture/PictureLibrary.h"

namespace {

int countMatching(const std::string& text, const std::regex& re) {
    int n = 0;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (std::regex_search(l, re)) ++n;
    return n;
}

} // namespace

TEST(BoardPaint, LevelOneIsPaintedToTheEndWithRealInput) {
    auto loaded = game::PictureLibrary::load("level1");
    ASSERT_TRUE(loaded) << loaded.error.text();
    const game::Picture& pic = *loaded.picture;
    const game::BoardGrid grid = game::boardGrid(pic);
    int numbered = 0;
    for (int k = 1; k <= pic.colourCount(); ++k) numbered += pic.tileCount(k);

    // A small window keeps the software renderer quick; the layout scales with it. The drags
    // are planned on a headless copy of the game at the same size and step, steering the
    // pointer the way a player's eye does, and the real program replays them.
    const int width = 270, height = 480;
    const float scale = width / 720.0f;
    game::SceneTable::registerAll();
    testing_board::BoardDriver s("level1", {width, height});
    ASSERT_TRUE(s.loaded);
    // Pick number 1 on the palette: the first button sits at the strip's left end.
    s.tap({static_cast<int>((24 + 59) * scale), static_cast<int>(95 * scale)});
    // Number by number, row by row in a winding order from where the pen starts, the pen
    // tip is steered over each open tile of the number (and over whatever lies between).
    const float y = s.tip()->transform().position().y;
    auto tile = [&](int col, int row) { return glm::vec3(grid.centreX(col), y, grid.centreZ(row)); };
    s.down(glm::ivec2(s.tipOnScreen()));
    bool leftToRight = true;
    for (int number = 1; number <= pic.colourCount(); ++number) {
        for (int i = 0; i < pic.height(); ++i) {
            const int row = number % 2 == 1 ? pic.height() - 1 - i : i;
            bool visited = false;
            for (int j = 0; j < pic.width(); ++j) {
                const int col = leftToRight ? j : pic.width() - 1 - j;
                const game::Picture::Cell& cell = pic.cell(col, row);
                if (!cell.isColour() || cell.colour != number) continue;
                ASSERT_TRUE(s.steerTipTo(tile(col, row), grid.pitch() * 0.25f, 3)) << "number " << number;
                visited = true;
            }
            if (visited) leftToRight = !leftToRight;
        }
    }
    s.up(s.pointer());
    s.step(30);

    std::string dir = e2e::freshScratchDir("paint-level1");
    std::string script = dir + "/input.txt", dump = dir + "/scene.txt", png = dir + "/painted.png";
    std::ofstream(script) << s.script();
    e2e::AppRun run = e2e::runApp(
        {"--scene", "level1", "--width", std::to_string(width), "--height", std::to_string(height), "--input-script",
         script, "--dump-scene", dump, "--screenshot", png, "--frames", std::to_string(s.frame() + 5)},
        {{"SDL_VIDEODRIVER", "offscreen"}, {"GEM_MOSAIC_DATA_DIR", dir}},
        // Its frames are many: stopped only if it hangs, however busy the machine is.
        e2e::WaitLimit{.capSeconds = 3600, .stallSeconds = 60});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(dump);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());

    EXPECT_EQ(countMatching(text, std::regex(R"(^level1:colors/tiles/[0-9]+\t)")), numbered);
    EXPECT_EQ(countMatching(text, std::regex(R"(^level1:colors/tiles/[0-9]+\tblock\t)")), 0) << "open tiles are left";
    EXPECT_EQ(countMatching(text, std::regex(R"(^level1:colors/tiles/[0-9]+/diamond\t)")), numbered)
        << "every numbered tile holds a gem";
    const std::regex button(R"(^level1:Canvas/Scrollbar/Viewport/container/[0-9]+\t)");
    const std::regex finished(R"(^level1:Canvas/Scrollbar/Viewport/container/[0-9]+\t.*Button\[interactable=0\])");
    EXPECT_EQ(countMatching(text, button), pic.colourCount());
    EXPECT_EQ(countMatching(text, finished), pic.colourCount()) << "every palette button is finished";
}
