/*
 * Checks the parser that turns marked-up text into one styled entry per code point. Tag characters
 * stay in the result and are flagged as markup, so indexes and byte offsets still match the source
 * string. Bad tags become ordinary text, and their problems are gathered into one warning per
 * parse. The helpers rebuild the visible text and find characters by value, which lets the cases
 * state what is drawn apart from how it is styled.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/Log.h"
#include "engine/text/RichText.h"
#include "engine/text/Utf8.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::RichChar;
using engine::RichText;

/// The characters that are drawn (not markup), as UTF-8.
std::string drawnText(const std::vector<RichChar>& chars) {
    std::string out;
    for (const auto& c : chars)
        if (!c.markup) engine::Utf8::append(out, c.codePoint);
    return out;
}

// The result refers into `chars`, so the vector must outlive it. `nth` drops only on a match,
// because the && chain stops earlier otherwise: with nth = 1 the first match lowers it to 0 and
// the second is returned.
const RichChar& charAt(const std::vector<RichChar>& chars, char32_t cp, int nth = 0) {
    for (const auto& c : chars)
        if (!c.markup && c.codePoint == cp && nth-- == 0) return c;
    // Static, so the reference stays valid after a failed search. ADD_FAILURE does not end the
    // test, and the caller goes on to read this entry.
    static const RichChar none;
    ADD_FAILURE() << "no character U+" << std::hex << static_cast<uint32_t>(cp);
    return none;
}

TEST(RichText, StylesApplyToTheCharactersInsideTheirTags) {
    LogCapture log;
    const auto chars = RichText::parse("a<b>b<size=30>c</b>d</size>e<color=red>f<color=#00FF0080>g</color>h</color>i");
    EXPECT_EQ(drawnText(chars), "abcdefghi");
    EXPECT_EQ(log.count(LogLevel::Warning), 0);

    EXPECT_FALSE(charAt(chars, 'a').bold);
    EXPECT_TRUE(charAt(chars, 'b').bold);
    // Size 0 means that no size tag applies, so the caller's own size holds.
    EXPECT_EQ(charAt(chars, 'b').size, 0);
    // Kinds interleave: </b> ends bold inside the size run.
    EXPECT_TRUE(charAt(chars, 'c').bold);
    EXPECT_EQ(charAt(chars, 'c').size, 30);
    EXPECT_FALSE(charAt(chars, 'd').bold);
    EXPECT_EQ(charAt(chars, 'd').size, 30);
    EXPECT_EQ(charAt(chars, 'e').size, 0);
    EXPECT_FALSE(charAt(chars, 'e').hasColor);

    ASSERT_TRUE(charAt(chars, 'f').hasColor);
    EXPECT_EQ(charAt(chars, 'f').color, glm::vec4(1, 0, 0, 1));
    // The last two hex digits are alpha: 80 is 128, giving 128 / 255.
    EXPECT_EQ(charAt(chars, 'g').color, glm::vec4(0, 1, 0, 128.0f / 255.0f));
    // The inner colour ends and the outer one is back.
    EXPECT_EQ(charAt(chars, 'h').color, glm::vec4(1, 0, 0, 1));
    EXPECT_FALSE(charAt(chars, 'i').hasColor);
}

TEST(RichText, OneEntryPerCodePointWithByteOffsets) {
    const std::string text =
        "<b>中</b>\n\xFF"
        "x";
    const auto chars = RichText::parse(text);
    ASSERT_EQ(chars.size(), engine::Utf8::length(text));
    // Three for the opening tag, one for the ideograph, four for the closing tag, then the line
    // break, the invalid byte and "x": 3 + 1 + 4 + 3 = 11.
    EXPECT_EQ(chars.size(), 11u);
    EXPECT_EQ(chars[3].codePoint, U'中');
    EXPECT_EQ(chars[3].byteOffset, 3u);
    // The ideograph takes three bytes, 3 to 5, so the next entry starts at byte 6 although its
    // index is 4.
    EXPECT_EQ(chars[4].byteOffset, 6u);
    // An invalid byte keeps an entry of its own, with the replacement character as its code point.
    EXPECT_EQ(chars[9].codePoint, engine::Utf8::kReplacement);
    EXPECT_EQ(chars[10].byteOffset, text.size() - 1);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(chars[static_cast<size_t>(i)].markup);
    EXPECT_FALSE(chars[8].markup); // the line break is text
}

struct MalformedCase {
    // Used as the test name, so it must be unique and made of letters, digits or underscores.
    const char* name;
    const char* text;
    const char* drawn; ///< what is drawn: the text with only the good tags removed
    // A piece of text that the single warning must contain.
    const char* logged;
};

// GoogleTest finds this by argument type and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

class RichTextMalformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(RichTextMalformed, IsDrawnAsPlainTextWithOneWarning) {
    const MalformedCase& c = GetParam();
    LogCapture log;
    int problems = 0;
    const auto chars = RichText::parse(c.text, true, &problems);
    EXPECT_EQ(drawnText(chars), c.drawn);
    // One parse may meet several problems but logs once. "<q>a</q></b>" has three: the first is
    // spelled out and the line ends with "(2 more problems)".
    EXPECT_GE(problems, 1);
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_EQ(log.count(LogLevel::Warning, c.logged), 1) << (log.lines().empty() ? "" : log.lines()[0].text);
    // In "<b>bold!" the missing close shows only at the end of the text, so the bold must not be
    // left on the characters already passed.
    for (const auto& rc : chars) EXPECT_FALSE(rc.bold && rc.codePoint == U'!');
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextMalformed,
    ::testing::Values(
        MalformedCase{"Unclosed", "<b>bold!", "<b>bold!", "<b>\" is never closed"},
        MalformedCase{"CloseWithoutOpen", "x</b>!", "x</b>!", "closes nothing"},
        MalformedCase{"UnknownTag", "<i>it</i>!", "<i>it</i>!", "unknown tag \"<i>\""},
        MalformedCase{"BadSize", "<size=big>x</size>!", "<size=big>x</size>!", "bad value in \"<size=big>\""},
        MalformedCase{"ZeroSize", "<size=0>x</size>", "<size=0>x</size>", "bad value"},
        MalformedCase{"BadColour", "<color=#12345>x</color>", "<color=#12345>x</color>", "bad value"},
        MalformedCase{"UnknownColourName", "<color=sunset>x</color>", "<color=sunset>x</color>", "bad value"},
        MalformedCase{"Unterminated", "a<b", "a<b", "unterminated tag"},
        MalformedCase{"GoodTagsStillWork", "<b>x</b><size=abc>y", "x<size=abc>y", "bad value"},
        MalformedCase{"SeveralProblemsOneLine", "<q>a</q></b>", "<q>a</q></b>", "(2 more problems)"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(RichText, LessThanSignsThatAreNotTagsAreQuietText) {
    LogCapture log;
    // A space, a digit or ">" after "<" does not start a tag. A letter does, which is why "a<b" in
    // the table above is reported as unterminated.
    EXPECT_EQ(drawnText(RichText::parse("1 < 2 and 3<4 <> <3")), "1 < 2 and 3<4 <> <3");
    EXPECT_EQ(log.count(LogLevel::Warning), 0);
}

TEST(RichText, MarkupOffKeepsTagsAsText) {
    LogCapture log;
    const auto chars = RichText::parse("<b>x</b>", false);
    EXPECT_EQ(drawnText(chars), "<b>x</b>");
    EXPECT_FALSE(chars[3].bold);
    EXPECT_EQ(log.lines().size(), 0u);
}

TEST(RichText, ColourValues) {
    EXPECT_EQ(RichText::parseColor("#FF8000"), glm::vec4(1, 128.0f / 255, 0, 1));
    EXPECT_EQ(RichText::parseColor("#ff800000"), glm::vec4(1, 128.0f / 255, 0, 0));
    EXPECT_EQ(RichText::parseColor("\"blue\""), glm::vec4(0, 0, 1, 1));
    // Names ignore case, and both spellings of grey give the same colour.
    EXPECT_EQ(RichText::parseColor("Grey"), RichText::parseColor("gray"));
    for (const char* name : {"white", "black", "red", "green", "blue", "yellow", "grey", "orange"})
        EXPECT_TRUE(RichText::parseColor(name).has_value()) << name;
    // Hex colours need exactly six or eight digits, so the three-digit and seven-digit forms fail,
    // and a name must match as a whole.
    for (const char* bad : {"", "#", "#FFF", "#GG0000", "#FF00001", "bluish"})
        EXPECT_FALSE(RichText::parseColor(bad).has_value()) << bad;
}

TEST(RichText, QuadTagReservesAPlaceholderOnItsFirstCharacter) {
    const std::string text = "a<quad name=coin size=32 width=1 />b";
    const auto chars = RichText::parse(text);
    ASSERT_EQ(chars.size(), engine::Utf8::length(text));
    // The first character carries the height from size=32 and is not markup, so the layout has one
    // entry on which to reserve the box. The remaining tag characters are hidden.
    EXPECT_EQ(chars[1].placeholder, 32);
    EXPECT_FALSE(chars[1].markup);
    for (size_t i = 2; i + 1 < chars.size(); ++i) EXPECT_TRUE(chars[i].markup) << i;
    // drawnText() skips only markup, so the "<" that stands for the placeholder shows up here.
    EXPECT_EQ(drawnText(chars), "a<b");
}

} // namespace
