/*
 * Checks the small pictures drawn for level tiles, both the finished one and the one made from
 * painting progress with each cell painted. Square two-colour pictures of growing size go through
 * both drawing calls, and the resulting textures are judged by width and by a few pixels of the
 * top row.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/picture/Picture.h"
#include "game/picture/PictureThumbnails.h"
#include "game/levels/TileProgress.h"

namespace {

using game::Picture;
using game::PictureThumbnails;

// A square picture of `side` cells: column 0 in the first colour, the rest in the second.
Picture square(int side) {
    std::string text = "title: T\ncolour: 1 a #102030\ncolour: 2 b #C0D0E0\ngrid:\n";
    for (int row = 0; row < side; ++row) text += "a" + std::string(static_cast<size_t>(side - 1), 'b') + "\n";
    game::PictureResult r = Picture::parse(text, "square.txt");
    EXPECT_TRUE(r) << r.error.text();
    return *r.picture;
}

std::vector<std::uint8_t> pixel(const engine::Texture& t, int x, int y) {
    // Pixels lie row by row at four bytes each; the fourth byte is left out of the comparison.
    const std::uint8_t* p =
        t.data() + (static_cast<size_t>(y) * static_cast<size_t>(t.width()) + static_cast<size_t>(x)) * 4;
    return {p[0], p[1], p[2]};
}

TEST(Thumbnails, ATileDrawsABigPictureSmallAndKeepsTheCellsOfAShippedOne) {
    // Larger pictures get fewer pixels per cell, which gives widths of 176, 384, 512, 400 and 512.
    const struct {
        int side;
        int cellPixels;
    } cases[] = {{44, 4}, {96, 4}, {128, 4}, {200, 2}, {512, 1}};
    for (const auto& c : cases) {
        const Picture picture = square(c.side);
        ASSERT_EQ(PictureThumbnails::cellPixels(picture), c.cellPixels) << c.side;
        const std::vector<char> allPainted(static_cast<size_t>(c.side * c.side), 1);
        for (const engine::SpritePtr& sprite :
             {PictureThumbnails::draw(picture, "finished"), game::TileProgress::draw(picture, allPainted, "painted")}) {
            ASSERT_TRUE(sprite) << c.side;
            const engine::Texture& t = sprite->texture();
            EXPECT_EQ(t.width(), c.side * c.cellPixels) << c.side;
            EXPECT_LE(t.width(), PictureThumbnails::kMaxSide) << c.side;
            // Cells without seams keep their own colour: the first column stays dark, the
            // second light, whatever the size.
            EXPECT_LT(pixel(t, 0, 0)[2], 0x60) << c.side;
            // The first pixel of the second column. Blue is 0x30 in the first colour and 0xE0 in
            // the second, so the two limits leave room for shading.
            EXPECT_GT(pixel(t, c.cellPixels, 0)[2], 0x90) << c.side;
            if (c.cellPixels == 1) {
                EXPECT_EQ(pixel(t, 1, 0), pixel(t, 2, 0)) << "no seam between single-pixel cells";
            }
        }
    }
}

} // namespace
