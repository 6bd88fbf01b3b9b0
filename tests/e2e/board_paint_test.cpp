// Paints free level 1 to the end in the real program, offscreen, with input events only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <glm/glm.hpp>
#include <regex>
#include <sstream>

#include "AppProcess.h"
#include "game/scenes/BoardScene.h"
#include "game/scenes/PictureLibrary.h"

namespace {

// Drag input as the pen sees it: at the fixed 1/60 s step each pixel of pointer movement
// moves the pen 0.1 axis units x 12 / 60 = 0.02 world units, up to 3 pixels a frame.
constexpr double kUnitsPerPixel = 0.02;
constexpr int kMaxPixelsPerFrame = 3;

class DragScript {
public:
    explicit DragScript(glm::dvec2 start) : pointer_(start) {}

    void line(const std::string& text) { out_ << frame_ << ' ' << text << '\n'; }
    void wait(int frames) { frame_ += frames; }
    void tap(int x, int y) {
        line("down " + std::to_string(x) + " " + std::to_string(y));
        wait(1);
        line("up " + std::to_string(x) + " " + std::to_string(y));
        wait(2);
    }
    void press() {
        line("down " + px());
        wait(1);
    }
    // Drags until the pen has moved by `units` from where this script started it.
    void penTo(glm::dvec2 units) {
        glm::ivec2 want(static_cast<int>(std::lround(units.x / kUnitsPerPixel)),
                        static_cast<int>(std::lround(units.y / kUnitsPerPixel)));
        while (moved_ != want) {
            glm::ivec2 step = glm::clamp(want - moved_, glm::ivec2(-kMaxPixelsPerFrame), glm::ivec2(kMaxPixelsPerFrame));
            moved_ += step;
            pointer_ += glm::dvec2(step);
            line("move " + px());
            wait(1);
        }
    }
    void release() {
        line("up " + px());
        wait(1);
    }
    std::string text() const { return out_.str(); }
    int frame() const { return frame_; }

private:
    std::string px() const {
        return std::to_string(static_cast<int>(pointer_.x)) + " " + std::to_string(static_cast<int>(pointer_.y));
    }
    std::ostringstream out_;
    int frame_ = 5;
    glm::dvec2 pointer_;
    glm::ivec2 moved_{0, 0};
};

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
    int numbered = 0;
    for (int k = 1; k <= pic.colourCount(); ++k) numbered += pic.tileCount(k);

    // A small window keeps the software renderer quick; the layout scales with it.
    const int width = 270, height = 480;
    const float scale = width / 720.0f;
    DragScript s({width * 0.5, height * 0.5});
    // Pick number 1 on the palette: the first button sits at the strip's left end.
    s.tap(static_cast<int>((24 + 59) * scale), static_cast<int>(95 * scale));
    // Sweep every row once per number, from where the pen starts.
    const glm::vec3 penStart = game::boardPenStart(pic);
    const glm::dvec2 start(penStart.x, penStart.z);
    auto tile = [&](int col, int row) { return glm::dvec2(pic.centreX(col), pic.centreZ(row)) - start; };
    s.press();
    bool leftToRight = true;
    for (int pass = 0; pass < pic.colourCount(); ++pass) {
        for (int i = 0; i < pic.height(); ++i) {
            int row = pass % 2 == 0 ? pic.height() - 1 - i : i;
            int from = leftToRight ? 0 : pic.width() - 1, to = leftToRight ? pic.width() - 1 : 0;
            s.penTo(tile(from, row));
            s.penTo(tile(to, row));
            leftToRight = !leftToRight;
        }
    }
    s.release();
    s.wait(30);

    std::string dir = e2e::scratchDir("paint-level1");
    std::string script = dir + "/input.txt", dump = dir + "/scene.txt", png = dir + "/painted.png";
    std::ofstream(script) << s.text();
    e2e::AppRun run = e2e::runApp({"--scene", "level1", "--width", std::to_string(width), "--height",
                                   std::to_string(height), "--input-script", script, "--dump-scene", dump,
                                   "--screenshot", png, "--frames", std::to_string(s.frame() + 5)},
                                  {{"SDL_VIDEODRIVER", "offscreen"}, {"GEM_MOSAIC_DATA_DIR", dir}}, 280);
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
