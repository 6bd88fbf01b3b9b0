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
    for (char32_t cp : {U'A', U'z', U'中', U'隐', U'，', U'《'}) EXPECT_TRUE(font->hasGlyph(cp)) << static_cast<uint32_t>(cp);

    const LineMetrics lm = font->lineMetrics(20);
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
