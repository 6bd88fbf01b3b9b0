/*
 * Checks text layout from string to draw list, including shaping and line breaking. A layout call
 * parses markup, breaks lines, aligns them and stores four vertices per code point, with glyphs
 * taken from a shared atlas; draw() then copies the visible glyph quads into a UiDrawList. The
 * atlas must outlive its layouts, and clearing it means laying out again before anything is drawn.
 * Positions have y pointing up, so the first line has the largest baseline. Expected values are
 * mostly computed from the font's own advances and metrics rather than written as pixel numbers.
 */
#include <glm/common.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/UiDrawList.h"
#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/LineBreak.h"
#include "engine/text/TextLayout.h"
#include "engine/text/Utf8.h"

namespace {

using namespace engine;

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        font = Font::systemDefault();
        ASSERT_TRUE(font->valid()) << "the game font (fonts-wqy-microhei) is not installed";
        settings.font = font;
        settings.fontSize = 20;
    }

    /// Advance of a plain 20 px character (layout units = pixels at raster scale 1) in the font
    /// that draws it.
    float adv(char32_t cp, int size = 20, bool bold = false) const {
        // Asks the font that really draws the character, since a fallback may stand in for the
        // main one and have other advances.
        return font->fontFor(cp)->advance(cp, size, bold);
    }

    /// Index of the first code point equal to `cp`.
    static int indexOf(const TextLayout& t, char32_t cp, int nth = 0) {
        // Tag characters count too: in "a <b>b</b>" the first 'b' is the one inside the tag, at
        // index 3. Pass `nth` to reach a later match.
        for (size_t i = 0; i < t.chars().size(); ++i)
            if (t.chars()[i].codePoint == cp && nth-- == 0) return static_cast<int>(i);
        ADD_FAILURE() << "no such character";
        return 0;
    }
    /// Top-left, top-right, bottom-right, bottom-left of character i.
    static const TextVertex* quad(const TextLayout& t, int i) { return &t.vertices()[static_cast<size_t>(i) * 4]; }
    static bool isZeroSizeAtPen(const TextLayout& t, int i) {
        // Compares exactly, since an undrawn character has all four corners set to its pen
        // position and not just close to it.
        const TextVertex* v = quad(t, i);
        for (int k = 0; k < 4; ++k)
            if (v[k].pos != t.chars()[static_cast<size_t>(i)].pen) return false;
        return true;
    }

    FontPtr font;
    // GoogleTest builds a new fixture for each test, so the atlas starts empty. Layouts made in a
    // test body are destroyed before it.
    GlyphAtlas atlas;
    TextSettings settings;
};

struct CountCase {
    const char* name;
    std::string text;
    // Counted by hand and including tag characters, line breaks and invalid bytes.
    size_t codePoints;
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

// TextLayoutTest already derives from ::testing::Test, so the parameter comes from
// WithParamInterface. TestWithParam would bring in a second Test base.
class FourVerticesPerCodePoint : public TextLayoutTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(FourVerticesPerCodePoint, InTextOrder) {
    const CountCase& c = GetParam();
    LogCapture log;
    TextLayout t(atlas);
    // A width of 120 makes the longer cases wrap, so the rule is checked across several lines as
    // well.
    t.layout(c.text, {120, 400}, settings);
    ASSERT_EQ(t.chars().size(), c.codePoints);
    ASSERT_EQ(t.vertices().size(), 4 * c.codePoints);
    // The hand count, the layout and the UTF-8 decoder must agree, or an index into the text would
    // name a different character in each.
    ASSERT_EQ(c.codePoints, Utf8::length(c.text));
    for (size_t i = 0; i < t.chars().size(); ++i) {
        const TextChar& tc = t.chars()[i];
        if (i > 0) {
            // Offsets must rise strictly, as each entry stands for at least one byte of its own.
            EXPECT_GT(tc.byteOffset, t.chars()[i - 1].byteOffset);
        }
        // A placeholder has a real box but no glyph, so neither check below fits it.
        if (tc.kind == TextCharKind::Placeholder) continue;
        // A glyph with a negative page has no bitmap and must collapse to a point, just like
        // spaces and markup.
        if (tc.kind != TextCharKind::Glyph || tc.page < 0) {
            EXPECT_TRUE(isZeroSizeAtPen(t, static_cast<int>(i)))
                << "character " << i << " U+" << std::hex << static_cast<uint32_t>(tc.codePoint);
        } else {
            const TextVertex* v = quad(t, static_cast<int>(i));
            EXPECT_LT(v[0].pos.x, v[1].pos.x); // top-left, top-right
            EXPECT_GT(v[1].pos.y, v[2].pos.y); // top-right, bottom-right
            EXPECT_EQ(v[3].pos.x, v[0].pos.x); // bottom-left under top-left
        }
    }
}

// A cut-off UTF-8 sequence counts once per byte: "a", FF, E4, B8 and "z" make 5. In the markup
// case the three runs add up to 8 + 17 + 20 = 45.
INSTANTIATE_TEST_SUITE_P(
    Cases, FourVerticesPerCodePoint,
    ::testing::Values(CountCase{"Empty", "", 0}, CountCase{"Plain", "Hello", 5}, CountCase{"Spaces", "  a  b  ", 8},
                      CountCase{"LineBreaks", "a\n\nb\n", 5},
                      CountCase{"Markup", "<b>x</b><size=30>y</size><color=red>z</color>", 45},
                      CountCase{"Chinese", "隐私政策，用户协议。", 10},
                      CountCase{"MixedWrapped", "用户协议 User Agreement 文本 wrapped over lines", 41},
                      CountCase{"Malformed", "<b>x</size>", 11}, CountCase{"InvalidUtf8", "a\xFF\xE4\xB8z", 5},
                      CountCase{"Controls", "a\tb\r\n\x01", 6}, CountCase{"Emoji", "\xF0\x9F\x98\x80!", 2},
                      CountCase{"Quad", "<quad name=a size=20 width=1 />", 31}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(TextLayoutTest, RandomBytesNeverBreakTheVertexRule) {
    LogCapture log;
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 rng(1234);
    // Holds the pieces of tags next to stray UTF-8 bytes, so random picks often form half-finished
    // tags and broken sequences.
    const std::string alphabet = "<>/=#b size color quad 0123456789abcdefABC\n\t\x80\xE4\xB8\xAD\xFF\xC3";
    TextLayout t(atlas);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const int len = static_cast<int>(rng() % 40);
        for (int i = 0; i < len; ++i) text += alphabet[rng() % alphabet.size()];
        // Steps of 2 and 3 run through all four pairings of wrap and best fit within six rounds.
        settings.wrap = round % 2 == 0;
        settings.bestFit = round % 3 == 0;
        t.layout(text, {static_cast<float>(rng() % 200), static_cast<float>(rng() % 100)}, settings);
        ASSERT_EQ(t.vertices().size(), 4 * Utf8::length(text)) << text;
    }
}

TEST_F(TextLayoutTest, NonsenseSizesAndScalesStillLayOut) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    TextLayout t(atlas);
    // The same odd value goes into sizes, scale, spacing and rectangle together, as each of them
    // feeds the arithmetic for positions.
    for (float v : {nan, inf, -inf, 0.0f, -5.0f, 1e30f}) {
        TextSettings s = settings;
        s.fontSize = v;
        s.rasterScale = v;
        s.lineSpacing = v;
        s.bestFit = true;
        s.bestFitMinSize = v;
        t.layout("<size=1000>ab</size> 中", {v, v}, s);
        // 11 for the opening tag, 2 letters, 7 for the closing tag, a space and an ideograph: 22.
        // Even a useless size must not drop a character.
        ASSERT_EQ(t.vertices().size(), 4u * 22) << v;
        // Only NaN is ruled out here. One NaN would spread through later sums and make comparisons
        // false.
        for (const TextVertex& vert : t.vertices()) ASSERT_FALSE(std::isnan(vert.pos.x) || std::isnan(vert.pos.y)) << v;
        const glm::vec2 preferred = TextLayout::preferredSize("ab", s, v);
        EXPECT_FALSE(std::isnan(preferred.x) || std::isnan(preferred.y)) << v;
    }
}

TEST_F(TextLayoutTest, SpacesMarkupAndLineBreaksAreZeroSizeQuadsAtThePen) {
    TextLayout t(atlas);
    t.layout("a <b>b</b>\nc", {500, 200}, settings);
    // The text starts with 'a' at 0, so the space is at 1 and the "<" of the tag at 2.
    const int space = 1, tagStart = 2, newline = indexOf(t, U'\n');
    EXPECT_EQ(t.chars()[space].kind, TextCharKind::Space);
    EXPECT_EQ(t.chars()[tagStart].kind, TextCharKind::Markup);
    EXPECT_EQ(t.chars()[static_cast<size_t>(newline)].kind, TextCharKind::LineBreak);
    for (int i : {space, tagStart, newline}) EXPECT_TRUE(isZeroSizeAtPen(t, i)) << i;
    // The space advances the pen, the tag does not.
    EXPECT_FLOAT_EQ(t.chars()[tagStart].pen.x, adv('a') + adv(' '));
    EXPECT_FLOAT_EQ(t.chars()[static_cast<size_t>(indexOf(t, 'b'))].pen.x, adv('a') + adv(' '));
    EXPECT_EQ(t.chars()[static_cast<size_t>(indexOf(t, 'c'))].line, 1);
}

TEST_F(TextLayoutTest, WrapsLatinAtSpacesAndPlacesLinesTopDown) {
    TextLayout t(atlas);
    const float hello = adv('h') + adv('e') + 2 * adv('l') + adv('o');
    // One pixel too narrow for "hello w". The second space in the text may hang past the edge
    // without causing a break of its own.
    const float width = hello + adv(' ') + adv('w') - 1; // "hello w" does not fit
    t.layout("hello  world", {width, 300}, settings);
    ASSERT_EQ(t.lines().size(), 2u);
    const int w = indexOf(t, 'w');
    // Index 7: five letters and two spaces come before it, and the new line starts at the word and
    // not at a space.
    EXPECT_EQ(t.lines()[1].begin, w);
    EXPECT_EQ(t.chars()[static_cast<size_t>(w) - 1].line, 0); // both spaces stay on the first line
    EXPECT_FLOAT_EQ(t.chars()[static_cast<size_t>(w)].pen.x, 0);
    // Trailing spaces do not count in the width used for alignment.
    EXPECT_FLOAT_EQ(t.lines()[0].width, hello);

    const LineMetrics lm = font->lineMetrics(20);
    // The rectangle's top is y = 300, and the first baseline lies one ascender below it.
    EXPECT_FLOAT_EQ(t.lines()[0].baseline, 300 - lm.ascender);
    EXPECT_FLOAT_EQ(t.lines()[0].baseline - t.lines()[1].baseline, lm.height);

    settings.lineSpacing = 1.5f;
    t.layout("hello  world", {width, 300}, settings);
    // Line spacing multiplies the distance between baselines; the first line stays where it was.
    EXPECT_FLOAT_EQ(t.lines()[0].baseline - t.lines()[1].baseline, 1.5f * lm.height);
}

TEST_F(TextLayoutTest, WithoutWrapOnlyLineBreaksEndLines) {
    settings.wrap = false;
    TextLayout t(atlas);
    t.layout("a long line that overflows\nnext", {30, 300}, settings);
    ASSERT_EQ(t.lines().size(), 2u);
    // The content size reports the true width, even where it runs past the rectangle.
    EXPECT_GT(t.contentSize().x, 30);
}

TEST_F(TextLayoutTest, ChineseBreaksBetweenAnyCharactersButKeepsPunctuationAttached) {
    TextLayout t(atlas);
    const float cell = adv(U'中');
    // Three cells fit, so eight characters split 3 + 3 + 2 and the lines start at 0, 3 and 6. The
    // extra unit keeps the third cell from being lost to rounding.
    t.layout("隐私政策用户协议", {3 * cell + 1, 300}, settings);
    ASSERT_EQ(t.lines().size(), 3u);
    EXPECT_EQ(t.lines()[1].begin, 3);
    EXPECT_EQ(t.lines()[2].begin, 6);

    // "，" may not start a line: the character before it moves down with it.
    t.layout("中文，字", {2 * cell + 1, 300}, settings);
    for (const TextLine& line : t.lines()) EXPECT_NE(t.chars()[static_cast<size_t>(line.begin)].codePoint, U'，');
    EXPECT_EQ(t.chars()[static_cast<size_t>(indexOf(t, U'文'))].line,
              t.chars()[static_cast<size_t>(indexOf(t, U'，'))].line);

    // Chinese next to Latin breaks without a space; the Latin word stays whole.
    t.layout("协议abc", {2 * cell + adv('a') + 1, 300}, settings);
    ASSERT_EQ(t.lines().size(), 2u);
    // The first line has room for the "a", but "abc" has no break inside it, so the whole word
    // moves down.
    EXPECT_EQ(t.lines()[1].begin, 2);
}

TEST_F(TextLayoutTest, AWordWiderThanTheRectangleBreaksInsideIt) {
    TextLayout t(atlas);
    t.layout("abcdefgh", {adv('a') * 3, 300}, settings);
    // With no legal break in the word, the layout splits it wherever the width runs out.
    EXPECT_GE(t.lines().size(), 3u);
    t.layout("abc", {0, 300}, settings);
    // Each line takes at least one character even at width 0; otherwise the layout could not
    // advance through the text.
    EXPECT_EQ(t.lines().size(), 3u); // one character per line, never an empty one
}

TEST_F(TextLayoutTest, HorizontalAlignment) {
    const glm::vec2 rect{300, 100};
    const float width = adv('a') + adv('b');
    TextLayout t(atlas);
    const std::pair<HorizontalAlign, float> cases[] = {{HorizontalAlign::Left, 0},
                                                       {HorizontalAlign::Center, (300 - width) / 2},
                                                       {HorizontalAlign::Right, 300 - width}};
    for (const auto& [align, x] : cases) {
        settings.horizontalAlign = align;
        // Index 3 is the 'a' of the second line, after 'a', 'b' and the line break. Both lines
        // must start at the same x although the second has two trailing spaces.
        t.layout("ab\nab  ", rect, settings);
        EXPECT_FLOAT_EQ(t.chars()[0].pen.x, x) << static_cast<int>(align);
        // Trailing spaces do not shift the line.
        EXPECT_FLOAT_EQ(t.chars()[3].pen.x, x) << static_cast<int>(align);
    }
}

TEST_F(TextLayoutTest, VerticalAlignment) {
    const glm::vec2 rect{300, 200};
    const LineMetrics lm = font->lineMetrics(20);
    // From the first line's ascender to the last line's descender, with one line step between. The
    // descender is negative, so subtracting it adds to the height.
    const float height = lm.ascender - lm.descender + lm.height; // two lines
    TextLayout t(atlas);
    // The second value is the y of the block's top edge. For a block 50 high, Middle gives (200 +
    // 50) / 2 = 125, which leaves 75 above and 75 below.
    const std::pair<VerticalAlign, float> cases[] = {
        {VerticalAlign::Top, 200}, {VerticalAlign::Middle, (200 + height) / 2}, {VerticalAlign::Bottom, height}};
    for (const auto& [align, top] : cases) {
        settings.verticalAlign = align;
        t.layout("ab\ncd", rect, settings);
        ASSERT_EQ(t.lines().size(), 2u);
        EXPECT_FLOAT_EQ(t.lines()[0].baseline, top - lm.ascender) << static_cast<int>(align);
        // Baseline plus the negative descender is the bottom of the block, so this checks the
        // lower edge against the same top.
        EXPECT_FLOAT_EQ(t.lines()[1].baseline + lm.descender, top - height) << static_cast<int>(align);
    }
}

TEST_F(TextLayoutTest, ColoursSizesAndBoldReachTheRightQuads) {
    settings.color = {0.5f, 0.5f, 0.5f, 1};
    TextLayout t(atlas);
    t.layout("A<color=#FF0000>A</color><size=40>A</size><b>W</b>W", {500, 200}, settings);
    const int a0 = indexOf(t, 'A', 0), a1 = indexOf(t, 'A', 1), a2 = indexOf(t, 'A', 2);
    // The first 'W' is inside the bold tag and the second is not, which gives a bold and a regular
    // quad to compare.
    const int w0 = indexOf(t, 'W', 0), w1 = indexOf(t, 'W', 1);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(quad(t, a0)[k].color, settings.color);
        EXPECT_EQ(quad(t, a1)[k].color, glm::vec4(1, 0, 0, 1));
        EXPECT_EQ(quad(t, a2)[k].color, settings.color);
    }
    const auto height = [&](int i) { return quad(t, i)[0].pos.y - quad(t, i)[3].pos.y; };
    // Bitmaps have whole-pixel heights, so doubling the size only roughly doubles the quad. Hence
    // the tolerance.
    EXPECT_NEAR(height(a2) / height(a0), 2.0f, 0.15f);
    EXPECT_FLOAT_EQ(height(a1), height(a0));
    EXPECT_FLOAT_EQ(t.chars()[static_cast<size_t>(a2)].advance, adv('A', 40));
    EXPECT_FLOAT_EQ(t.chars()[static_cast<size_t>(w0)].advance, adv('W', 20, true));
    EXPECT_GT(adv('W', 20, true), adv('W'));
    EXPECT_GT(quad(t, w0)[1].pos.x - quad(t, w0)[0].pos.x, quad(t, w1)[1].pos.x - quad(t, w1)[0].pos.x);
    // The big character raises its line.
    EXPECT_FLOAT_EQ(t.lines()[0].ascent, font->lineMetrics(40).ascender);
}

TEST_F(TextLayoutTest, MalformedMarkupIsDrawnAsPlainTextWithOneLogLine) {
    LogCapture log;
    TextLayout t(atlas);
    t.layout("<b>never closed", {500, 100}, settings);
    EXPECT_EQ(log.count(LogLevel::Warning, "never closed"), 1);
    EXPECT_EQ(t.chars()[0].kind, TextCharKind::Glyph);
    EXPECT_GE(t.chars()[0].page, 0); // "<" is drawn
    // Index 1 is the 'b' of the tag itself, now ordinary text with the regular advance.
    EXPECT_FLOAT_EQ(t.chars()[1].advance, adv('b')); // and nothing turned bold
    // Relaying the same text out (a new size) does not log again.
    t.layout("<b>never closed", {400, 100}, settings);
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
}

TEST_F(TextLayoutTest, TruncateHidesLinesThatDoNotFit) {
    const LineMetrics lm = font->lineMetrics(20);
    settings.truncate = true;
    TextLayout t(atlas);
    // Tall enough for one line plus one unit, so the second and third lines must be hidden.
    t.layout("one\ntwo\nthree", {300, lm.ascender - lm.descender + 1}, settings);
    // Hidden characters keep their entries, 3 + 1 + 3 + 1 + 5 = 13. Only the visible flag and the
    // drawing change.
    ASSERT_EQ(t.chars().size(), 13u);
    for (const TextChar& c : t.chars()) EXPECT_EQ(c.visible, c.line == 0);
    UiDrawList list;
    t.draw(list, {0, 0}, 1, {0, 0, 1e9f, 1e9f});
    EXPECT_EQ(list.vertices().size(), 3u * 4); // "one"
}

TEST_F(TextLayoutTest, BestFitShrinksUntilTheTextFits) {
    const std::string text = "A paragraph long enough to need several lines in this box";
    const glm::vec2 rect{200, 60};
    TextLayout t(atlas);
    t.layout(text, rect, settings);
    // Shows first that the text overflows at the full size; without that, the shrinking below
    // would prove nothing.
    EXPECT_GT(t.contentSize().y, rect.y);
    settings.bestFit = true;
    settings.bestFitMinSize = 6;
    t.layout(text, rect, settings);
    EXPECT_LT(t.fontSize(), 20);
    EXPECT_LE(t.contentSize().y, rect.y);
    // One size up would not fit.
    TextSettings bigger = settings;
    // Turned off so that the larger size is measured as given and not shrunk again. Together with
    // the check above, this proves that best fit picks the largest whole size that fits.
    bigger.bestFit = false;
    bigger.fontSize = t.fontSize() + 1;
    EXPECT_GT(TextLayout::preferredSize(text, bigger, rect.x).y, rect.y);
}

TEST_F(TextLayoutTest, PreferredSizeMatchesTheLayout) {
    settings.wrap = false;
    const glm::vec2 size = TextLayout::preferredSize("Hi\nthere", settings);
    const LineMetrics lm = font->lineMetrics(20);
    // The widest line sets the width, here "there".
    EXPECT_FLOAT_EQ(size.x, adv('t') + adv('h') + adv('e') + adv('r') + adv('e'));
    EXPECT_FLOAT_EQ(size.y, lm.ascender - lm.descender + lm.height);
    TextLayout t(atlas);
    // With wrap off, a rectangle of 1 x 1 must not affect the content size.
    t.layout("Hi\nthere", {1, 1}, settings);
    EXPECT_EQ(t.contentSize(), size);
    // Empty text measures zero in both directions, not the height of one blank line.
    EXPECT_EQ(TextLayout::preferredSize("", settings), glm::vec2(0, 0));
    // A trailing line break opens another line.
    EXPECT_FLOAT_EQ(TextLayout::preferredSize("Hi\n", settings).y, size.y);
}

TEST_F(TextLayoutTest, QuadPlaceholderIsAnUndrawnBoxOnTheBaseline) {
    TextLayout t(atlas);
    t.layout("a<quad name=coin size=30 width=1 />b", {500, 200}, settings);
    const TextChar& box = t.chars()[1];
    ASSERT_EQ(box.kind, TextCharKind::Placeholder);
    EXPECT_EQ(quad(t, 1)[3].pos, box.pen); // bottom-left on the pen
    // size=30 with width=1 makes a box 30 wide and 30 high, and the pen then moves on by the same
    // 30.
    EXPECT_EQ(quad(t, 1)[1].pos, box.pen + glm::vec2(30, 30));
    const int b = indexOf(t, 'b');
    EXPECT_FLOAT_EQ(t.chars()[static_cast<size_t>(b)].pen.x, box.pen.x + 30);
    UiDrawList list;
    t.draw(list, {0, 0}, 1, {0, 0, 1e9f, 1e9f});
    // The box keeps four vertices in the layout but adds none to the draw list, which leaves the
    // space free.
    EXPECT_EQ(list.vertices().size(), 2u * 4); // "a" and "b" only
}

TEST_F(TextLayoutTest, DrawAddsGlyphQuadsWithTheAtlasPageAndClip) {
    TextLayout t(atlas);
    t.layout("ab c", {500, 100}, settings);
    UiDrawList list;
    const glm::vec4 outer{1, 2, 3, 4}, clip{10, 20, 300, 40};
    // Sets a clip beforehand so that the test can see draw() put it back after using its own.
    list.setClip(outer);
    t.draw(list, {100.25f, 50.5f}, 1, clip, {1, 1, 1, 0.5f});
    ASSERT_EQ(list.vertices().size(), 3u * 4);
    // All three glyphs share one atlas page and one clip, so they fit into a single command.
    ASSERT_EQ(list.commands().size(), 1u);
    EXPECT_EQ(list.commands()[0].texture, &atlas.page(0));
    EXPECT_EQ(list.commands()[0].clip, clip);
    EXPECT_EQ(list.clip(), outer);
    // The draw list starts its quads at the bottom-left, while the layout starts at the top-left.
    // List vertex 0 therefore matches layout vertex 3, and list vertex 2 matches layout vertex 1.
    const UiVertex& bl = list.vertices()[0];
    // Snapped to whole window pixels, one texel per pixel, faded by the tint.
    EXPECT_EQ(bl.pos, glm::round(bl.pos));
    // Snapping to the nearest whole pixel moves a corner by half a pixel at most.
    EXPECT_NEAR(bl.pos.x, 100.25f + quad(t, 0)[3].pos.x, 0.5f);
    EXPECT_FLOAT_EQ(bl.color.a, 0.5f);
    EXPECT_EQ(list.vertices()[2].uv, quad(t, 0)[1].uv); // top-right
}

TEST_F(TextLayoutTest, CanvasScaleRasterisesAtWindowPixelsForCrispText) {
    // A 720 x 1280 layout shown in a 540 x 960 window: 28-unit text is 21 window pixels.
    settings.fontSize = 28;
    settings.rasterScale = 0.75f;
    TextLayout t(atlas);
    t.layout("Ag", {720, 100}, settings);
    const AtlasGlyph* a = atlas.find(*font, 'A', 21, false);
    ASSERT_NE(a, nullptr);
    // Nothing may be rasterised at the layout size: 28 * 0.75 = 21 is the size that reaches the
    // screen.
    EXPECT_EQ(atlas.find(*font, 'A', 28, false), nullptr);
    UiDrawList list;
    // The draw scale equals the raster scale, which is what cancels the scaling and makes one
    // texel cover one window pixel.
    t.draw(list, {3, 7}, 0.75f, {0, 0, 540, 960});
    ASSERT_GE(list.vertices().size(), 4u);
    const glm::vec2 bl = list.vertices()[0].pos, tr = list.vertices()[2].pos;
    // The drawn quad must be exactly as large as the bitmap, or the texture would be resampled and
    // blur.
    EXPECT_NEAR(tr.x - bl.x, static_cast<float>(a->width), 1e-3f);
    EXPECT_NEAR(tr.y - bl.y, static_cast<float>(a->height), 1e-3f);
    EXPECT_EQ(bl, glm::round(bl));
}

TEST_F(TextLayoutTest, LayoutIsCachedUntilSomethingChanges) {
    TextLayout t(atlas);
    // layout() returns true when it did the work and false when text, rectangle and settings match
    // the previous call.
    EXPECT_TRUE(t.layout("same", {100, 100}, settings));
    EXPECT_FALSE(t.layout("same", {100, 100}, settings));
    EXPECT_TRUE(t.layout("same", {101, 100}, settings));
    settings.color = {0, 0, 0, 1};
    // A change of colour alone counts too, since colours are stored in the vertices.
    EXPECT_TRUE(t.layout("same", {101, 100}, settings));
    EXPECT_TRUE(t.layout("other", {101, 100}, settings));
    atlas.clear();
    UiDrawList list;
    t.draw(list, {0, 0}, 1, {0, 0, 1e9f, 1e9f});
    EXPECT_TRUE(list.vertices().empty()); // stale atlas pages are never drawn
    // The inputs are the same as last time, but the cleared atlas makes the cached result out of
    // date. A caller must run layout() again after a clear and before draw().
    EXPECT_TRUE(t.layout("other", {101, 100}, settings));
    t.draw(list, {0, 0}, 1, {0, 0, 1e9f, 1e9f});
    EXPECT_EQ(list.vertices().size(), 5u * 4);
}

TEST_F(TextLayoutTest, CaretIndexAtPoint) {
    TextLayout t(atlas);
    t.layout("ab\ncd", {300, 100}, settings);
    const TextLine& second = t.lines()[1];
    // Indexes count the line break: 'a' 0, 'b' 1, break 2, 'c' 3, 'd' 4. The start of the second
    // line is therefore 3, and the end of the text is 5.
    EXPECT_EQ(t.caretIndexAt({0, second.baseline}), 3);
    // At 0.9 of its advance the point is past the middle of 'c', so the caret goes after it.
    EXPECT_EQ(t.caretIndexAt({adv('c') * 0.9f, second.baseline}), 4);
    EXPECT_EQ(t.caretIndexAt({1000, second.baseline}), 5);
    EXPECT_EQ(t.caretIndexAt({1000, t.lines()[0].baseline}), 2); // before the line break
}

TEST(TextLayoutNoFont, AFontThatFailedToLoadLaysOutInvisibly) {
    LogCapture log;
    GlyphAtlas atlas;
    TextSettings settings;
    settings.font = Font::loadFile("/nonexistent/font.ttf");
    EXPECT_FALSE(settings.font->valid());
    EXPECT_EQ(log.count(LogLevel::Error, "/nonexistent/font.ttf"), 1);
    TextLayout t(atlas);
    t.layout("<b>中</b> text", {100, 100}, settings);
    // The invalid font changes nothing in the vertex rule: 3 + 1 + 4 + 1 + 4 = 13 code points,
    // each with its four vertices.
    EXPECT_EQ(t.vertices().size(), 4u * 13);
    UiDrawList list;
    t.draw(list, {0, 0}, 1, {0, 0, 1e9f, 1e9f});
    EXPECT_TRUE(list.vertices().empty());
}

} // namespace

namespace {

using namespace engine;

// A ligature is one glyph for two code points: the first draws it with the pair's advance, the
// second is a zero-size quad, and the text still has four vertices per code point.
TEST(TextShaping, ALigatureKeepsFourVerticesPerCodePointAndItsWidth) {
    GlyphAtlas atlas;
    TextSettings s;
    s.font = Font::systemDefault();
    s.fontSize = 40;
    s.wrap = false;
    TextLayout t(atlas);
    // The empty tag pair sits inside the word, so shaping must cope with seven markup entries
    // between "o" and "ffice".
    t.layout("o<b></b>ffice", {2000, 200}, s);
    ASSERT_EQ(t.vertices().size(), 4 * t.chars().size());
    float sum = 0;
    int drawn = 0;
    for (const TextChar& c : t.chars()) {
        sum += c.advance;
        drawn += c.page >= 0 ? 1 : 0;
    }
    // A code point merged into a ligature must not add an advance again, or the sum would exceed
    // the measured width.
    EXPECT_FLOAT_EQ(sum, t.contentSize().x);
    // An upper bound rather than an exact count, since how many letters merge depends on the
    // font's ligatures.
    EXPECT_LE(drawn, 6) << "at most one glyph per letter of \"office\"";
    for (size_t i = 1; i < t.chars().size(); ++i)
        EXPECT_GE(t.chars()[i].pen.x, t.chars()[i - 1].pen.x) << "pens move on in text order";
}

struct BreakCase {
    const char* name;
    std::u32string text;
    std::vector<size_t> breaksAfter; ///< code point indexes a line may end after (the last excluded)
};

void PrintTo(const BreakCase& c, std::ostream* os) { *os << c.name; }

class LineBreaking : public ::testing::TestWithParam<BreakCase> {};

// The Unicode line breaking rules, where the hand-written ones knew less: after hyphens, around
// ideographs but not before closing or after opening punctuation, never inside a number.
TEST_P(LineBreaking, OpportunitiesFollowUax14) {
    const BreakCase& c = GetParam();
    std::vector<uint8_t> after;
    LineBreak::opportunities(c.text, after);
    ASSERT_EQ(after.size(), c.text.size());
    std::vector<size_t> got;
    // Stops before the last entry, because the end of the text ends the line anyway and is not a
    // choice. Writing i + 1 < size also avoids wrapping below zero for empty text.
    for (size_t i = 0; i + 1 < after.size(); ++i)
        if (after[i]) got.push_back(i);
    EXPECT_EQ(got, c.breaksAfter);
}

// The index names the character before the break. "one two" gives 3, so the space stays on the
// upper line. "中（文）字" gives 0 and 3: the brackets stay with what they enclose. In "1,000.5 件" the
// comma and the point allow no break, and the first one comes after the space at 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineBreaking,
    ::testing::Values(BreakCase{"Spaces", U"one two", {3}}, BreakCase{"Hyphen", U"well-known", {4}},
                      BreakCase{"Ideographs", U"中文字", {0, 1}}, BreakCase{"ClosingPunctuation", U"中，文", {1}},
                      BreakCase{"OpeningPunctuation", U"中（文）字", {0, 3}}, BreakCase{"Number", U"1,000.5 件", {7}},
                      BreakCase{"ZeroWidthSpace", U"ab\u200Bcd", {2}}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
