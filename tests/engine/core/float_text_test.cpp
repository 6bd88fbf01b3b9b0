// Floats as text: the standard path of the desktop build and the portable one the web build
// compiles (its C++ library has no floating-point to_chars/from_chars) give the same texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/core/FloatText.h"

// The portable implementation, compiled here under a name of its own beside the real class.
namespace portable::engine {
class PortableFloatText {
public:
    static std::string format(float v);
    static bool parse(std::string_view text, float& out);
};
} // namespace portable::engine
#define GM_FLOAT_TEXT_PORTABLE 1
#define FloatText PortableFloatText
namespace portable {
#include "engine/core/FloatText.cpp" // NOLINT(bugprone-suspicious-include): the portable half, compiled again here
}
#undef FloatText

namespace {

std::string standard(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

} // namespace

TEST(FloatText, WritesTheShortestTextThatReadsBackBothWays) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<float> values{0.0f,    -0.0f,         0.5f,   1.0f,   0.1f,      1.0f / 3.0f,
                              100.0f,  100000.0f,     1e6f,   1e7f,   123456.0f, 1e-4f,
                              1.5e-5f, 3.4028235e38f, 1e-45f, 720.0f, -12.75f,   16777216.0f};
    for (int i = 0; i < 2000; ++i) values.push_back(unit(rng) * std::pow(10.0f, static_cast<float>(i % 13 - 6)));
    for (float v : values) {
        const std::string text = engine::FloatText::format(v);
        EXPECT_EQ(text, standard(v)) << v;
        EXPECT_EQ(portable::engine::PortableFloatText::format(v), standard(v)) << v;
        float back = 0;
        ASSERT_TRUE(portable::engine::PortableFloatText::parse(text, back)) << text;
        // The same bits: a round trip keeps the value exactly.
        EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << text; // NOLINT(bugprone-suspicious-memory-comparison)
    }
}

TEST(FloatText, ReadsOnlyAWholeNumber) {
    struct Case {
        const char* text;
        bool reads;
        float value;
    };
    const Case cases[] = {{"12", true, 12.0f}, {"-3.25", true, -3.25f}, {"1e3", true, 1000.0f}, {".5", true, 0.5f},
                          {"12%", false, 0},   {"", false, 0},          {"+1", false, 0},       {" 1", false, 0},
                          {"0x10", false, 0},  {"1e99", false, 0},      {"1,5", false, 0},      {"abc", false, 0}};
    for (const Case& c : cases) {
        float a = -7.0f, b = -7.0f;
        EXPECT_EQ(engine::FloatText::parse(c.text, a), c.reads) << c.text;
        EXPECT_EQ(portable::engine::PortableFloatText::parse(c.text, b), c.reads) << c.text;
        EXPECT_EQ(a, c.reads ? c.value : -7.0f) << c.text;
        EXPECT_EQ(b, c.reads ? c.value : -7.0f) << c.text;
    }
}
