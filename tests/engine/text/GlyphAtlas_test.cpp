/*
 * Checks how glyph bitmaps are cached, packed into texture pages and turned down when too big. A
 * lookup goes from font, code point, size and weight to a cached entry, and a miss rasterises the
 * glyph and writes it to a page. The cases watch this through the rasterize count, page versions
 * and the generation number, and read page texels back. The last case uses a font built in memory
 * so that its glyph size is exact.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/TextLayout.h"
#include "engine/text/Utf8.h"
#include "support/OneGlyphFont.h"

namespace {

using namespace engine;

class GlyphAtlasTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests can use the font
    // without checking it again.
    void SetUp() override {
        font = Font::systemDefault();
        ASSERT_TRUE(font->valid()) << "the game font (fonts-wqy-microhei) is not installed";
    }
    FontPtr font;
};

TEST_F(GlyphAtlasTest, RasterisesEachGlyphOncePerSizeAndWeight) {
    GlyphAtlas atlas;
    const AtlasGlyph& a = atlas.glyph(*font, 'A', 20, false);
    EXPECT_EQ(atlas.rasterizeCount(), 1u);
    // The same address shows that the second lookup returned the cached entry and not an equal
    // copy.
    EXPECT_EQ(&atlas.glyph(*font, 'A', 20, false), &a);
    EXPECT_EQ(atlas.rasterizeCount(), 1u);
    atlas.glyph(*font, 'A', 20, true);
    atlas.glyph(*font, 'A', 21, false);
    // Weight and size are both part of the key, so the two variants add one rasterisation each: 1
    // + 2 = 3.
    EXPECT_EQ(atlas.rasterizeCount(), 3u);

    // Laying out text again, with another layout object, rasterises nothing new.
    TextSettings settings;
    settings.font = font;
    settings.fontSize = 20;
    TextLayout first(atlas), second(atlas);
    first.layout("<b>隐私</b>政策 Policy", {400, 100}, settings);
    const uint64_t after = atlas.rasterizeCount();
    // The narrower width and the new object force real layout work, yet each character was already
    // seen at this size and in this weight.
    second.layout("<b>隐私</b>政策 Policy", {300, 100}, settings);
    second.layout("Policy 政策", {300, 100}, settings);
    EXPECT_EQ(atlas.rasterizeCount(), after);
}

TEST_F(GlyphAtlasTest, PacksBitmapsWithoutOverlapAndStartsNewPagesWhenFull) {
    // Pages of 64 px fill after a few 24 px glyphs, which forces new pages within this short text.
    GlyphAtlas atlas(64);
    const std::u32string text = U"ABCDEFGHIJKLMNOPQRSTUVWXYZ隐私政策用户协议关于我们";
    struct Placed {
        int page, x0, y0, x1, y1;
    };
    std::vector<Placed> placed;
    for (char32_t cp : text) {
        const AtlasGlyph& g = atlas.glyph(*font->fontFor(cp), cp, 24, false);
        ASSERT_GE(g.page, 0);
        const Texture& page = atlas.page(g.page);
        EXPECT_EQ(page.format(), Texture::Format::Alpha8);
        // Scales the UVs back to texels, with rounding to absorb float error: 0.25 becomes 16. The
        // differences must equal the bitmap size, so one texel stands for one pixel.
        const int x0 = static_cast<int>(std::lround(g.uvMin.x * 64)),
                  y0 = static_cast<int>(std::lround(g.uvMin.y * 64));
        ASSERT_EQ(static_cast<int>(std::lround(g.uvMax.x * 64)) - x0, g.width);
        ASSERT_EQ(static_cast<int>(std::lround(g.uvMax.y * 64)) - y0, g.height);
        ASSERT_LE(x0 + g.width, 64);
        ASSERT_LE(y0 + g.height, 64);
        placed.push_back({g.page, x0, y0, x0 + g.width, y0 + g.height});
    }
    EXPECT_GT(atlas.pageCount(), 1);

    // Every bitmap is in its page as FreeType rendered it, untouched by later glyphs.
    for (size_t i = 0; i < text.size(); ++i) {
        // Renders again outside the atlas, after all glyphs are placed, so a later glyph that
        // wrote over an earlier one would show up here.
        GlyphBitmap bitmap;
        ASSERT_TRUE(font->fontFor(text[i])->rasterize(text[i], 24, false, bitmap));
        const Placed& p = placed[i];
        const Texture& page = atlas.page(p.page);
        for (int y = 0; y < bitmap.height; ++y)
            for (int x = 0; x < bitmap.width; ++x)
                ASSERT_EQ(page.data()[(p.y0 + y) * 64 + p.x0 + x],
                          bitmap.pixels[static_cast<size_t>(y * bitmap.width + x)])
                    << "glyph " << i << " at " << x << "," << y;
        for (size_t j = 0; j < i; ++j) {
            const Placed& q = placed[j];
            // The right and bottom edges are exclusive, so boxes that merely touch do not overlap:
            // one ending at x = 20 may sit beside one starting at 20.
            const bool overlap = p.page == q.page && p.x0 < q.x1 && q.x0 < p.x1 && p.y0 < q.y1 && q.y0 < p.y1;
            EXPECT_FALSE(overlap) << "glyphs " << j << " and " << i;
        }
    }
}

TEST_F(GlyphAtlasTest, WritesMarkThePageChangedAndSpacesTakeNoRoom) {
    GlyphAtlas atlas;
    atlas.glyph(*font, 'x', 20, false);
    const uint64_t version = atlas.page(0).version();
    atlas.glyph(*font, 'x', 20, false);
    // A cache hit must leave the version alone, while the new glyph below must raise it.
    EXPECT_EQ(atlas.page(0).version(), version);
    atlas.glyph(*font, 'y', 20, false);
    EXPECT_GT(atlas.page(0).version(), version);

    const AtlasGlyph& space = atlas.glyph(*font, ' ', 20, false);
    // Page -1 marks a glyph without a bitmap. Its advance still moves the pen.
    EXPECT_EQ(space.page, -1);
    EXPECT_GT(space.advance, 0);
}

TEST_F(GlyphAtlasTest, HugeSizesAreClampedAndClearStartsOver) {
    GlyphAtlas atlas;
    const AtlasGlyph& g = atlas.glyph(*font, 'M', 5000, false);
    // The request for 5000 is stored under the clamped size, so looking up that size finds the
    // very same entry.
    EXPECT_EQ(&g, atlas.find(*font, 'M', GlyphAtlas::kMaxPixelSize, false));
    EXPECT_GE(g.page, 0);
    const uint64_t generation = atlas.generation();
    atlas.clear();
    EXPECT_EQ(atlas.glyphCount(), 0u);
    EXPECT_EQ(atlas.pageCount(), 0);
    EXPECT_GT(atlas.generation(), generation);
}

TEST_F(GlyphAtlasTest, BigTextIsDrawnScaledFromTheLargestRasterSize) {
    GlyphAtlas atlas;
    TextSettings settings;
    settings.font = font;
    settings.fontSize = 600;
    TextLayout t(atlas);
    t.layout("M", {2000, 2000}, settings);
    const AtlasGlyph* g = atlas.find(*font, 'M', GlyphAtlas::kMaxPixelSize, false);
    ASSERT_NE(g, nullptr);
    // Vertices 0 and 3 are the top-left and bottom-left corners, so this is the drawn height: the
    // bitmap's height stretched by 600 / kMaxPixelSize.
    const float height = t.vertices()[0].pos.y - t.vertices()[3].pos.y;
    EXPECT_NEAR(height, static_cast<float>(g->height) * 600.0f / GlyphAtlas::kMaxPixelSize, 1e-2f);
}

} // namespace

namespace {

TEST(GlyphAtlasHostileFont, AGlyphLargerThanAPageIsTurnedDownBeforeItIsRendered) {
    // One glyph of a font, a triangle `extent` units of 64 to the em: at 40 px, 40 units make
    // 25 px and 32767 make 20,480 px a side (400 MB had it been rendered, as it was).
    struct Case {
        int extent;
        int pixelSize;
        bool drawn;
    };
    // Side in pixels is extent / 64 * size. At 40 px, 1600 units make 1000 and fit a 1024 page,
    // while 1700 make 1062.5 and do not.
    const Case cases[] = {{40, 40, true}, {1600, 40, true}, {1700, 40, false}, {32767, 40, false}, {32767, 256, false}};
    for (const Case& c : cases) {
        LogCapture log;
        const FontPtr font = Font::loadMemory(testfont::oneGlyphFont(c.extent), "one glyph");
        ASSERT_TRUE(font->valid());
        GlyphAtlas atlas(1024);
        const AtlasGlyph& g = atlas.glyph(*font, 'A', c.pixelSize, false);
        // The advance is 48 units of 64, so 30 px at size 40 and 192 at 256. It is kept even for a
        // glyph that is not drawn, so the text around it holds its spacing.
        EXPECT_EQ(g.advance, std::round(48.0f * static_cast<float>(c.pixelSize) / 64.0f)) << c.extent;
        EXPECT_EQ(g.page >= 0, c.drawn) << c.extent << " at " << c.pixelSize;
        EXPECT_EQ(atlas.pageCount(), c.drawn ? 1 : 0) << c.extent;
        EXPECT_EQ(log.count(LogLevel::Warning, "are not drawn"), c.drawn ? 0 : 1) << c.extent;

        // The font's own limit without an atlas: the box is measured, nothing is rendered.
        GlyphBitmap bitmap;
        // A glyph over the limit still returns true, so callers must look at tooLarge before they
        // use the pixels. The limit of 1022 applies to the longer side, hence 1023 as the least
        // refused size below.
        ASSERT_TRUE(font->rasterize('A', c.pixelSize, false, bitmap, 1022));
        EXPECT_EQ(bitmap.tooLarge, !c.drawn) << c.extent;
        if (!c.drawn) {
            EXPECT_TRUE(bitmap.pixels.empty());
            EXPECT_GE(std::max(bitmap.width, bitmap.height), 1023);
        }
    }
}

} // namespace
