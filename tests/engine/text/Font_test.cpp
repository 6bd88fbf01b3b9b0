/*
 * Checks font loading, metrics, advances and glyph bitmaps against the installed system font. Most
 * cases load or share a font, require it to be valid, then compare numbers from the metric calls
 * with pixels from rasterize(). Cases about fallback and failure open a LogCapture before the
 * load, because the messages they count are logged during it. Bold is judged by summed pixel
 * coverage rather than by stored images.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/text/Font.h"

namespace {

using namespace engine;

TEST(Font, TheGameFontCoversChineseAndLatin) {
    LogCapture log;
    const FontPtr font = Font::loadSystem();
    ASSERT_TRUE(font->valid()) << "fonts-wqy-microhei is not installed";
    EXPECT_EQ(font->family(), "WenQuanYi Micro Hei");
    EXPECT_EQ(log.count(LogLevel::Warning), 0);
    for (char32_t cp : {U'A', U'z', U'中', U'隐', U'，', U'《'})
        EXPECT_TRUE(font->hasGlyph(cp)) << static_cast<uint32_t>(cp);

    const LineMetrics lm = font->lineMetrics(20);
    // The descender is negative, below the baseline, so ascender minus descender is the full
    // extent that the line height must cover.
    EXPECT_GT(lm.ascender, 0);
    EXPECT_LT(lm.descender, 0);
    EXPECT_GE(lm.height, lm.ascender - lm.descender);
    EXPECT_GT(font->lineMetrics(40).height, lm.height);
}

TEST(Font, AMissingFamilyFallsBackWithOneWarning) {
    LogCapture log;
    const FontPtr font = Font::loadSystem("No Such Family Gm");
    EXPECT_TRUE(font->valid());
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_EQ(log.count(LogLevel::Warning, "\"No Such Family Gm\" is not installed"), 1);
}

TEST(Font, BoldKeepsTheDotOfAnISeparateFromItsStemAtHudSizes) {
    // The HUD's level badge best-fits "Mine1" down to small bold sizes, where a heavier bold
    // closed the gap under the dot and the word read "MIne1". Below the dot, some row must be
    // lighter than the stem by this much.
    const FontPtr font = Font::systemDefault();
    ASSERT_TRUE(font->valid());
    const struct {
        int size;
        float lightestGap;
    } cases[] = {{14, 0.8f}, {16, 0.5f}, {18, 0.5f}, {20, 0.5f}, {24, 0.5f}};
    for (const auto& c : cases) {
        GlyphBitmap i;
        ASSERT_TRUE(font->rasterize('i', c.size, true, i)) << c.size;
        ASSERT_GT(i.height, 4) << c.size;
        // Sums the coverage of each pixel row, so a row crossing the stem is heavy and the gap
        // under the dot is light.
        std::vector<int> rows(static_cast<size_t>(i.height), 0);
        for (int y = 0; y < i.height; ++y)
            for (int x = 0; x < i.width; ++x)
                rows[static_cast<size_t>(y)] += i.pixels[static_cast<size_t>(y * i.width + x)];
        // The dot is the heaviest row in the upper half. With a height of 15 it is sought in rows
        // 0 to 6, and the gap from the row below it through row 7, so that second range always
        // holds a row.
        const auto upper = rows.begin() + static_cast<std::ptrdiff_t>(rows.size() / 2);
        const auto dot = std::max_element(rows.begin(), upper);
        const int gap = *std::min_element(dot + 1, upper + 1);
        // The bottom row is pure stem and serves as the yardstick: if it sums to 600 at 16 px, the
        // gap must stay under 300.
        EXPECT_LT(static_cast<float>(gap), c.lightestGap * static_cast<float>(rows.back()))
            << "the dot runs into the stem at " << c.size << " px";
    }
}

TEST(Font, BoldIsWiderAndRasterisesHeavier) {
    const FontPtr font = Font::systemDefault();
    ASSERT_TRUE(font->valid());
    EXPECT_GT(font->advance('H', 24, true), font->advance('H', 24, false));
    GlyphBitmap regular, bold;
    ASSERT_TRUE(font->rasterize('H', 24, false, regular));
    ASSERT_TRUE(font->rasterize('H', 24, true, bold));
    const auto ink = [](const GlyphBitmap& b) {
        long sum = 0;
        for (uint8_t p : b.pixels) sum += p;
        return sum;
    };
    // Multiplying before the integer division keeps precision: regular ink of 1000 demands more
    // than 1250 from bold.
    EXPECT_GT(ink(bold), ink(regular) * 5 / 4);
    EXPECT_EQ(regular.advance, font->advance('H', 24, false));
}

TEST(Font, AnUnloadableFileGivesAnInvalidFontAndAnError) {
    LogCapture log;
    const FontPtr font = Font::loadFile("/nonexistent/x.ttf");
    EXPECT_FALSE(font->valid());
    EXPECT_EQ(log.count(LogLevel::Error, "/nonexistent/x.ttf"), 1);
    EXPECT_EQ(font->advance('A', 20, false), 0);
    GlyphBitmap b;
    EXPECT_FALSE(font->rasterize('A', 20, false, b));
    EXPECT_GT(font->lineMetrics(20).height, 0); // still gives lines a height
}

} // namespace
