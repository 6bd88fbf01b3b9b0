// Labels: four vertices per code point (markup, spaces and Chinese included), and bad input
// that never breaks a screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "UiTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Shares one way of making a label among these tests. Layout is read straight from a label, while
// the draw list, draw counts and missing pictures are checked after run.step().
class Labels : public ui_test::UiTest {
protected:
    // Each label starts at font size 30 in a 600 by 200 box, so a test that changes the size knows
    // what it grows from.
    Text* label(const std::string& s) {
        Text* t = UiFactory::label(root(), "Label", s, 30, UiTheme::standard().text);
        UiFactory::rect(t)->setSizeDelta({600, 200});
        return t;
    }
};

TEST_F(Labels, FourVerticesPerCodePointInTextOrder) {
    const std::string cases[] = {
        "Plain text",           "<b>Bold</b> and <size=40>big</size> <color=#FF0000>red</color>",
        "  spaces   between  ", "钻石画，中文<b>粗体</b>",
        "line one\nline two",   "",
    };
    // The empty string stays in the list as the lower bound: zero code points must give zero
    // vertices, and the inner loop then does not run.
    for (const std::string& s : cases) {
        Text* t = label(s);
        const TextLayout& l = t->layout();
        // Counts code points, not bytes: "<b>Bold</b>" is 11 code points and so 44 vertices, while
        // "钻石" is 6 bytes but 2 code points and so 8.
        EXPECT_EQ(l.vertices().size(), 4 * Utf8::length(s)) << s;
        // Asserted because the loop below indexes chars() by the position in the decoded text.
        ASSERT_EQ(l.chars().size(), Utf8::length(s)) << s;
        // Character i owns vertices 4i..4i+3; markup and spaces are zero-size quads.
        std::u32string cps = Utf8::decode(s);
        for (size_t i = 0; i < cps.size(); ++i) {
            EXPECT_EQ(l.chars()[i].codePoint, cps[i]) << s << " at " << i;
            const TextVertex* v = &l.vertices()[i * 4];
            bool zero = v[0].pos == v[1].pos && v[1].pos == v[2].pos && v[2].pos == v[3].pos;
            // Checked one way only: a character that is not a glyph must collapse to a point, but
            // nothing is asked here of the quads of glyphs.
            bool quiet = l.chars()[i].kind != TextCharKind::Glyph;
            if (quiet) {
                EXPECT_TRUE(zero) << s << " at " << i;
            }
        }
        destroy(t->gameObject());
    }
}

TEST_F(Labels, MarkupIsNotDrawnAndChineseGlyphsAre) {
    Text* t = label("<b>钻石</b>");
    run.step();
    int drawn = 0;
    for (const TextChar& c : t->layout().chars())
        if (c.page >= 0) ++drawn;
    // The text has 9 code points; the 3 of the opening tag and the 4 of the closing one must keep
    // a negative page.
    EXPECT_EQ(drawn, 2) << "only the two Chinese characters have bitmaps";
    const UiDrawList& list = Renderer::current().uiDrawList();
    ASSERT_FALSE(list.commands().empty());
    EXPECT_EQ(list.commands().back().texture->format(), Texture::Format::Alpha8) << "glyphs come from the atlas";
}

TEST_F(Labels, MalformedMarkupIsDrawnAsPlainTextWithOneWarning) {
    // Created before the label, so that a warning from its very first layout is counted too.
    LogCapture log;
    const std::string s = "<b>never closed <size=abc>x</size> <color=nope>y";
    Text* t = label(s);
    run.step();
    EXPECT_EQ(t->layout().vertices().size(), 4 * Utf8::length(s));
    int drawn = 0;
    for (const TextChar& c : t->layout().chars())
        if (c.kind == TextCharKind::Glyph) ++drawn;
    // Outside the tags there are only 13 letters, so a count above 30 is reached only if the tags
    // themselves became glyphs.
    EXPECT_GT(drawn, 30) << "the broken tags show as text";
    // Three tags are broken and the layout is asked for more than once, yet the label may warn
    // only once.
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
}

TEST_F(Labels, ChangingTheTextOrItsSettingsLaysItOutAgain) {
    Text* t = label("one");
    run.step();
    EXPECT_EQ(t->layout().chars().size(), 3u);
    t->setText("three");
    // No step lies between setText() and this read, so layout() itself has to notice the change.
    EXPECT_EQ(t->layout().chars().size(), 5u);
    float w = t->layout().contentSize().x;
    t->setFontSize(60);
    // Twice the font size should give about twice the width; 1.8 leaves room for rounding of the
    // advances.
    EXPECT_GT(t->layout().contentSize().x, w * 1.8f);
    glm::vec2 pref = t->preferredSize();
    EXPECT_NEAR(pref.x, t->layout().contentSize().x, 1.0f);
}

TEST_F(Labels, AMissingPictureLeavesTheImageEmptyWithOneWarning) {
    LogCapture log;
    Image* img = UiFactory::image(root(), "Icon", {1, 1, 1, 1});
    EXPECT_FALSE(img->loadSprite("Image/no_such_picture"));
    EXPECT_TRUE(img->spriteMissing());
    run.step();
    // The image still counts as drawn although it adds no command to the draw list.
    EXPECT_EQ(UiSystem::current().drawnCount(), 1u);
    EXPECT_TRUE(Renderer::current().uiDrawList().commands().empty()) << "nothing drawn, nothing broken";
    EXPECT_EQ(log.count(LogLevel::Warning, "no_such_picture"), 1);
    // A path that climbs out with ".." gets its own "refused" warning.
    EXPECT_FALSE(img->loadSprite("../secrets"));
    EXPECT_EQ(log.count(LogLevel::Warning, "refused"), 1);
}

TEST_F(Labels, PicturesLoadByPathAndBadFilesAreRefused) {
    Image* img = UiFactory::image(root(), "Icon", {1, 1, 1, 1});
    ASSERT_TRUE(img->loadSprite("Image/animal_sound_cat"));
    EXPECT_EQ(img->sprite()->name(), "animal_sound_cat");
    EXPECT_EQ(img->nativeSize(), glm::vec2(128, 128));
    EXPECT_EQ(Sprite::load("Image/animal_sound_cat"), img->sprite()) << "loaded once and shared";

    std::string error;
    // Raw bytes without a terminator, so sizeof passes exactly these nine to the decoder.
    const unsigned char junk[] = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
    EXPECT_EQ(Sprite::decode("junk", junk, sizeof junk, error), nullptr);
    EXPECT_FALSE(error.empty());
}

} // namespace
