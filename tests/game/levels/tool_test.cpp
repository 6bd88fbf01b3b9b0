#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "game/levels/Tool.h"

using namespace game;

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

TEST(Tool, IntValueParsesTrimmedDecimalsAndFallsBackWithOneStdoutLine) {
    struct Case {
        std::optional<std::string_view> text;
        int expected;
        bool printsLine;
    };
    const Case cases[] = {
        {" 12 ", 12, false},   {"-3", -3, false},        {"+7", 7, false},
        {"", 99, false},       {std::nullopt, 99, false}, {"12a", 99, true},
        {"12345678901", 99, true}, {"2147483647", 2147483647, false}, {"-2147483648", -2147483648, false},
        {"2147483648", 99, true}, {"   ", 99, true},     {"-", 99, true},
        {"1 2", 99, true},     {"0x10", 99, true},
    };
    for (const auto& c : cases) {
        CaptureStdout();
        int got = Tool::intValue(c.text, 99);
        std::string out = GetCapturedStdout();
        std::string label = c.text ? std::string(*c.text) : "<absent>";
        EXPECT_EQ(got, c.expected) << label;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), c.printsLine ? 1 : 0) << label << ": " << out;
    }
}

TEST(Tool, IsBlankTreatsAbsentAndWhiteSpaceAsBlank) {
    EXPECT_TRUE(Tool::isBlank(std::nullopt));
    EXPECT_TRUE(Tool::isBlank(""));
    EXPECT_TRUE(Tool::isBlank(" \t  \t"));
    EXPECT_FALSE(Tool::isBlank("  a  "));
}

TEST(Tool, String2ListKeepsEmptyPiecesAndUsesOnlyTheFirstSeparatorCharacter) {
    EXPECT_EQ(Tool::string2List("1,,0", ","), (std::vector<std::string>{"1", "", "0"}));
    EXPECT_EQ(Tool::string2List("a;b,c", ";,"), (std::vector<std::string>{"a", "b,c"}));
    EXPECT_EQ(Tool::string2List("", ","), (std::vector<std::string>{""}));
    EXPECT_EQ(Tool::string2List(",", ","), (std::vector<std::string>{"", ""}));
    EXPECT_THROW(Tool::string2List("1,0", ""), std::invalid_argument);
}

TEST(Tool, DivRoundsTiesToEvenAndRejectsBadScales) {
    EXPECT_DOUBLE_EQ(Tool::div(1, 3, 2), 0.33);
    EXPECT_DOUBLE_EQ(Tool::div(2.5, 1, 0), 2);
    EXPECT_DOUBLE_EQ(Tool::div(3.5, 1, 0), 4);
    EXPECT_DOUBLE_EQ(Tool::div(-2.5, 1, 0), -2);
    EXPECT_DOUBLE_EQ(Tool::div(10, 4, 1), 2.5);
    EXPECT_TRUE(std::isinf(Tool::div(1, 0, 2)));
    EXPECT_TRUE(std::isnan(Tool::div(0, 0, 2)));
    try {
        Tool::div(1, 3, -1);
        FAIL() << "a negative scale must fail";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "The scale must be a positive integer or zero");
    }
    EXPECT_THROW(Tool::div(1, 3, 16), std::out_of_range);
    EXPECT_NO_THROW(Tool::div(1, 3, 15));
}

TEST(Tool, ScreenOrientationAllowsOnlyTheMatchingRotations) {
    using engine::Screen;
    Tool::setScreenOrientation(engine::ScreenOrientation::LandscapeRight);
    EXPECT_EQ(Screen::orientation(), engine::ScreenOrientation::LandscapeLeft);
    EXPECT_FALSE(Screen::autorotateToPortrait);
    EXPECT_TRUE(Screen::autorotateToLandscapeRight);
    Tool::setScreenOrientation(engine::ScreenOrientation::Portrait);
    EXPECT_EQ(Screen::orientation(), engine::ScreenOrientation::Portrait);
    EXPECT_TRUE(Screen::autorotateToPortrait && Screen::autorotateToPortraitUpsideDown);
    EXPECT_FALSE(Screen::autorotateToLandscapeLeft || Screen::autorotateToLandscapeRight);
}
