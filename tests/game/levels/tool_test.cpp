/*
 * Checks the Tool helpers at their edges: parsing an integer with a fallback, telling blank text,
 * splitting a list, dividing to a given number of decimals and setting the allowed screen
 * rotations. Malformed numbers lead to the fallback and a printed line, while bad arguments to the
 * split and the division throw. The orientation test differs from the rest in that it changes
 * static screen state, so its two calls build on each other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "game/state/Tool.h"

using namespace game;

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

TEST(Tool, IntValueParsesTrimmedDecimalsAndFallsBackWithOneStdoutLine) {
    struct Case {
        std::optional<std::string_view> text;
        int expected;
        bool printsLine;
    };
    // Absent and empty texts fall back silently, but text that holds something other than one
    // whole number also prints a line, white space alone included. 2147483647 is the largest int
    // and still parses; one more falls back. No row spells 99 itself, so that result means the
    // fallback.
    const Case cases[] = {
        {" 12 ", 12, false},
        {"-3", -3, false},
        {"+7", 7, false},
        {"", 99, false},
        {std::nullopt, 99, false},
        {"12a", 99, true},
        {"12345678901", 99, true},
        {"2147483647", 2147483647, false},
        {"-2147483648", -2147483648, false},
        {"2147483648", 99, true},
        {"   ", 99, true},
        {"-", 99, true},
        {"1 2", 99, true},
        {"0x10", 99, true},
        {"\u3000"
         "12\u00A0",
         12, false},
        {"1\n2", 99, true},
        {"\r\n", 99, true},
    };
    for (const auto& c : cases) {
        // Capturing around a single call ties the printed lines to that row.
        CaptureStdout();
        int got = Tool::intValue(c.text, 99);
        std::string out = GetCapturedStdout();
        std::string label = c.text ? std::string(*c.text) : "<absent>";
        EXPECT_EQ(got, c.expected) << label;
        // Counting line ends checks that one line is printed without fixing its wording.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), c.printsLine ? 1 : 0) << label << ": " << out;
    }
}

TEST(Tool, IsBlankTreatsAbsentAndWhiteSpaceAsBlank) {
    EXPECT_TRUE(Tool::isBlank(std::nullopt));
    EXPECT_TRUE(Tool::isBlank(""));
    EXPECT_TRUE(Tool::isBlank(" \t  \t"));
    EXPECT_FALSE(Tool::isBlank("  a  "));
    // Full-width (U+3000), no-break (U+00A0, U+202F) and other Unicode spaces are blank too.
    EXPECT_TRUE(Tool::isBlank("\u3000\u3000"));
    EXPECT_TRUE(Tool::isBlank(" \u00A0\u202F\u2003\n"));
    EXPECT_FALSE(Tool::isBlank("\u3000\u4F60\u3000"));
    // These are the first two bytes of the three-byte U+3000, so the character is incomplete.
    EXPECT_FALSE(Tool::isBlank("\xE3\x80")) << "a broken sequence is not white space";
}

TEST(Tool, String2ListKeepsEmptyPiecesAndUsesOnlyTheFirstSeparatorCharacter) {
    EXPECT_EQ(Tool::string2List("1,,0", ","), (std::vector<std::string>{"1", "", "0"}));
    EXPECT_EQ(Tool::string2List("a;b,c", ";,"), (std::vector<std::string>{"a", "b,c"}));
    // The number of pieces is one more than the number of separators, so even a text without any
    // gives one piece.
    EXPECT_EQ(Tool::string2List("", ","), (std::vector<std::string>{""}));
    EXPECT_EQ(Tool::string2List(",", ","), (std::vector<std::string>{"", ""}));
    EXPECT_THROW(Tool::string2List("1,0", ""), std::invalid_argument);
    // The separator is the first character, not the first byte, of a multi-byte text.
    EXPECT_EQ(Tool::string2List("a\u3001b\u3002c", "\u3001\u3002"), (std::vector<std::string>{"a", "b\u3002c"}));
    EXPECT_EQ(Tool::string2List("\u3002x", "\u3001"), (std::vector<std::string>{"\u3002x"}))
        << "a character sharing the separator's first byte does not split";
}

TEST(Tool, DivRoundsTiesToEvenAndRejectsBadScales) {
    EXPECT_DOUBLE_EQ(Tool::div(1, 3, 2), 0.33);
    // A tie goes to the even neighbour: 2.5 to 2, 3.5 to 4 and -2.5 to -2.
    EXPECT_DOUBLE_EQ(Tool::div(2.5, 1, 0), 2);
    EXPECT_DOUBLE_EQ(Tool::div(3.5, 1, 0), 4);
    EXPECT_DOUBLE_EQ(Tool::div(-2.5, 1, 0), -2);
    EXPECT_DOUBLE_EQ(Tool::div(10, 4, 1), 2.5);
    // A zero divisor follows floating-point rules and gives infinity or NaN; it does not throw.
    EXPECT_TRUE(std::isinf(Tool::div(1, 0, 2)));
    EXPECT_TRUE(std::isnan(Tool::div(0, 0, 2)));
    // Written as try and catch because the message is checked too, and EXPECT_THROW looks at the
    // type alone.
    try {
        Tool::div(1, 3, -1);
        FAIL() << "a negative scale must fail";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "The scale must be a positive integer or zero");
    }
    // 15 decimals is the largest scale accepted; beyond it the exception type differs from that
    // for a negative scale.
    EXPECT_THROW(Tool::div(1, 3, 16), std::out_of_range);
    EXPECT_NO_THROW(Tool::div(1, 3, 15));
}

TEST(Tool, ScreenOrientationAllowsOnlyTheMatchingRotations) {
    using engine::Screen;
    // Asking for LandscapeRight leaves the screen at LandscapeLeft, with turning to the right
    // allowed.
    Tool::setScreenOrientation(engine::ScreenOrientation::LandscapeRight);
    EXPECT_EQ(Screen::orientation(), engine::ScreenOrientation::LandscapeLeft);
    EXPECT_FALSE(Screen::autorotateToPortrait);
    EXPECT_TRUE(Screen::autorotateToLandscapeRight);
    Tool::setScreenOrientation(engine::ScreenOrientation::Portrait);
    EXPECT_EQ(Screen::orientation(), engine::ScreenOrientation::Portrait);
    EXPECT_TRUE(Screen::autorotateToPortrait && Screen::autorotateToPortraitUpsideDown);
    // The flags are static, so the second call has to switch off what the first one allowed.
    EXPECT_FALSE(Screen::autorotateToLandscapeLeft || Screen::autorotateToLandscapeRight);
}
