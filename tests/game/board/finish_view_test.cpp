// The finish's flight: it lands on a view that frames the whole picture between the HUD's top
// bar and the level-complete card, filling that space, and on no frame of the way does the
// board go up under the bar; for small, large, wide and tall boards in tall and wide windows,
// for a picture finished on a close-up, and again when the window changes size after landing.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/board/CameraMovement.h"
#include "game/scenes/BoardHud.h"
#include "game/scenes/BoardScene.h"
#include "game/picture/Picture.h"
#include "game/scenes/SceneTable.h"
#include "support/BoardDriver.h"

namespace {

struct FinishCase {
    std::string scene;
    glm::ivec2 window;
};

void PrintTo(const FinishCase& c, std::ostream* os) { *os << c.scene << " at " << c.window.x << " x " << c.window.y; }

/// An own picture of that size in three colours of stripes.
std::shared_ptr<game::Picture> stripes(int w, int h) {
    std::string text = "title: Stripes\ncolour: 1 a #D03040\ncolour: 2 b #30A050\ncolour: 3 c #3050D0\ngrid:\n";
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) text += "abc"[(r / 3 + c / 5) % 3];
        text += '\n';
    }
    auto parsed = game::Picture::parse(text, "stripes");
    return parsed ? std::make_shared<game::Picture>(*parsed.picture) : nullptr;
}

std::shared_ptr<game::Picture> smallPicture() {
    static const std::shared_ptr<game::Picture> pic = stripes(24, 18);
    return pic;
}

void registerScenes() {
    static bool done = false;
    if (done) return;
    done = true;
    game::SceneTable::registerAll();
    auto small = smallPicture();
    engine::SceneManager::registerScene("small", [small](engine::Scene& s) { return game::buildBoardScene(s, small); });
    for (auto [name, w, h] : {std::tuple{"wide", 96, 72}, std::tuple{"tall", 40, 90}}) {
        auto pic = stripes(w, h);
        ASSERT_TRUE(pic);
        engine::SceneManager::registerScene(name, [pic](engine::Scene& s) { return game::buildBoardScene(s, pic); });
    }
}

/// The tiles' box on screen, window pixels with y down from the window's top.
struct OnScreen {
    glm::vec2 lo, hi;
};

OnScreen boxOnScreen(glm::vec3 lo, glm::vec3 hi, float windowHeight) {
    OnScreen s{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (int k = 0; k < 8; ++k) {
        glm::vec3 p =
            engine::Camera::main()->worldToScreenPoint({k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z});
        glm::vec2 down(p.x, windowHeight - p.y);
        s.lo = glm::min(s.lo, down);
        s.hi = glm::max(s.hi, down);
    }
    return s;
}

/// The landed view frames the whole picture in the band and fills it as far as it can: it meets
/// the band's height or its width, nearly.
void expectFramed(glm::vec3 lo, glm::vec3 hi, glm::vec2 window) {
    const game::BoardHud::Band band = game::BoardHud::pictureBand(window);
    const OnScreen landed = boxOnScreen(lo, hi, window.y);
    EXPECT_GE(landed.lo.y, band.top - 1.0f);
    EXPECT_LE(landed.hi.y, band.bottom + 1.0f) << "over the card";
    EXPECT_GE(landed.lo.x, band.side - 1.0f);
    EXPECT_LE(landed.hi.x, window.x - band.side + 1.0f);
    const float byHeight = (landed.hi.y - landed.lo.y) / (band.bottom - band.top);
    const float byWidth = (landed.hi.x - landed.lo.x) / (window.x - 2.0f * band.side);
    EXPECT_GE(std::max(byHeight, byWidth), 0.9f) << "height share " << byHeight << ", width share " << byWidth;
}

class FinishView : public ::testing::TestWithParam<FinishCase> {};

TEST_P(FinishView, LandsFramingThePictureBetweenBarAndCardAndNeverGoesUnderTheBar) {
    registerScenes();
    const FinishCase& c = GetParam();
    testing_board::BoardDriver board(c.scene, c.window);
    ASSERT_TRUE(board.loaded);
    engine::GameObject* colors = engine::find("colors");
    ASSERT_NE(colors, nullptr);
    glm::vec3 lo, hi;
    ASSERT_TRUE(game::BoardHud::tileBounds(*colors, lo, hi));
    const glm::vec2 window(c.window);
    const game::BoardHud::Band band = game::BoardHud::pictureBand(window);

    auto* flight = engine::mainCamera()->getComponent<game::CameraMovement>();
    ASSERT_NE(flight, nullptr);
    flight->move = true;
    int frames = 0;
    float highest = 1e9f;
    while (flight->move && frames < 600) {
        board.step();
        ++frames;
        highest = std::min(highest, boxOnScreen(lo, hi, window.y).lo.y);
    }
    ASSERT_FALSE(flight->move) << "the flight lands";
    EXPECT_GE(highest, band.bar - 0.5f) << "the board went up under the top bar";

    expectFramed(lo, hi, window);
}

INSTANTIATE_TEST_SUITE_P(Boards, FinishView,
                         ::testing::Values(FinishCase{"level1", {540, 960}}, FinishCase{"level1", {1280, 720}},
                                           FinishCase{"level30", {540, 960}}, FinishCase{"level30", {1280, 720}},
                                           FinishCase{"wide", {540, 960}}, FinishCase{"wide", {1280, 720}},
                                           FinishCase{"tall", {540, 960}}, FinishCase{"tall", {1280, 720}}),
                         [](const ::testing::TestParamInfo<FinishCase>& p) {
                             return p.param.scene + "_" + std::to_string(p.param.window.x) + "x" +
                                    std::to_string(p.param.window.y);
                         });

} // namespace

namespace {

/// Lands the flight started now; false when it does not land.
bool land(testing_board::BoardDriver& board) {
    auto* flight = engine::mainCamera()->getComponent<game::CameraMovement>();
    flight->move = true;
    for (int frames = 0; flight->move && frames < 900; ++frames) board.step();
    return !flight->move;
}

} // namespace

TEST(FinishViewZoomed, APictureFinishedCloseUpStillLandsFramed) {
    registerScenes();
    for (float notches : {30.0f, 3.0f}) {
        SCOPED_TRACE(std::to_string(notches) + " notches in");
        const glm::ivec2 window(1280, 720);
        testing_board::BoardDriver board("small", window);
        ASSERT_TRUE(board.loaded);
        glm::vec3 lo, hi;
        ASSERT_TRUE(game::BoardHud::tileBounds(*engine::find("colors"), lo, hi));
        board.wheel({640, 400}, notches);
        board.step(30);
        ASSERT_GT(board.camera()->zoom(), 1.5f);
        // Painted number by number with the pen put over each tile, the view following it.
        const std::shared_ptr<game::Picture> pic = smallPicture();
        const game::BoardGrid grid = game::boardGrid(*pic);
        engine::GameObject* pen = engine::find("pen");
        auto* flight = engine::mainCamera()->getComponent<game::CameraMovement>();
        for (int k = 1; k <= pic->colourCount(); ++k)
            for (int row = 0; row < pic->height(); ++row)
                for (int col = 0; col < pic->width(); ++col)
                    if (pic->cell(col, row).isColour() && pic->cell(col, row).colour == k) {
                        const glm::vec3 p = pen->transform().position();
                        pen->transform().setPosition({grid.centreX(col), p.y, grid.centreZ(row)});
                        board.step();
                    }
        ASSERT_TRUE(flight->move) << "the last gem starts the flight";
        for (int frames = 0; flight->move && frames < 900; ++frames) board.step();
        ASSERT_FALSE(flight->move);
        expectFramed(lo, hi, glm::vec2(window));
    }
}

TEST(FinishViewZoomed, AWindowResizedAfterTheLandingIsFramedAnew) {
    registerScenes();
    testing_board::BoardDriver board("wide", {540, 960});
    ASSERT_TRUE(board.loaded);
    glm::vec3 lo, hi;
    ASSERT_TRUE(game::BoardHud::tileBounds(*engine::find("colors"), lo, hi));
    ASSERT_TRUE(land(board));
    for (glm::ivec2 window : {glm::ivec2(1280, 720), glm::ivec2(540, 1200), glm::ivec2(1920, 1080)}) {
        SCOPED_TRACE(std::to_string(window.x) + " x " + std::to_string(window.y));
        engine::Renderer::current().setScreenSize(window, window);
        board.run.input().setScreenSize(glm::vec2(window));
        board.step(2);
        expectFramed(lo, hi, glm::vec2(window));
    }
}
