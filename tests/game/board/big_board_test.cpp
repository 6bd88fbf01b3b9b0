// The biggest picture the loader takes, 512 x 512 tiles, opens as a board and paints by input.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "game/board/raycastingtoboard.h"
#include "game/scenes/BoardScene.h"
#include "game/picture/Picture.h"
#include "support/BoardDriver.h"

namespace {

// Colour 1 everywhere but the last column, so the pen finds open tiles wherever it goes.
std::shared_ptr<game::Picture> bigPicture() {
    std::string text = "title: Big\ncolour: 1 a #d04060\ncolour: 2 b #40a0d0\ngrid:\n";
    for (int row = 0; row < 512; ++row) text += std::string(511, 'a') + "b\n";
    game::PictureResult r = game::Picture::parse(text, "big.txt");
    return r ? std::make_shared<game::Picture>(std::move(*r.picture)) : nullptr;
}

} // namespace

TEST(BigBoard, A512By512PictureOpensAndASweepPlacesGemsWhereThePenPasses) {
    std::shared_ptr<game::Picture> picture = bigPicture();
    ASSERT_TRUE(picture);
    engine::SceneManager::registerScene("big512",
                                        [picture](engine::Scene& s) { return game::buildBoardScene(s, *picture); });
    testing_board::BoardDriver board("big512", {540, 960});
    ASSERT_TRUE(board.loaded);
    engine::GameObject* tiles = engine::find("tiles");
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->transform().childCount(), 512 * 512);
    auto* tip = game::raycastingtoboard::inScene();
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(tip->pineddiamondList.empty());

    // The pen starts on the last column (the nearest tile that is not of the first number);
    // a sweep to the left across the window takes it over the board.
    const float startZ = board.tip()->transform().position().z;
    board.down({440, 480});
    board.slide({140, 480}, 4);
    board.up({140, 480});

    const size_t placed = tip->pineddiamondList.size();
    EXPECT_GT(placed, 50u) << "the pen passed over hundreds of open tiles";
    // Every gem sits in a tile along the pen's way: the same row band, across the board.
    const float pitch = std::abs(tiles->transform().child(1)->position().x - tiles->transform().child(0)->position().x);
    float minX = 1e9f, maxX = -1e9f;
    for (const auto& gem : tip->pineddiamondList) {
        ASSERT_TRUE(gem);
        glm::vec3 at = gem->transform().position();
        EXPECT_NEAR(at.z, startZ, 6 * pitch) << "a gem far from the sweep's row";
        minX = std::min(minX, at.x);
        maxX = std::max(maxX, at.x);
    }
    EXPECT_GT(maxX - minX, 100 * pitch) << "the gems follow the sweep across the board";
}
