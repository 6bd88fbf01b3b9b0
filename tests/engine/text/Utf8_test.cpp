/*
 * Checks that UTF-8 decoding, length counting and encoding agree with one another, malformed input
 * included. A table of named byte strings runs through one parameterized test, which compares both
 * the decoded code points and the counted length with the same expected string. A separate round
 * trip checks the encoder against the decoder.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/text/Utf8.h"

namespace {

using engine::Utf8;
constexpr char32_t R = Utf8::kReplacement;

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::u32string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DecodeCase for failures to show the case name.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class Utf8Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decode, DecodesOneReplacementPerBadByte) {
    const DecodeCase& c = GetParam();
    EXPECT_EQ(Utf8::decode(c.bytes), c.expected);
    EXPECT_EQ(Utf8::length(c.bytes), c.expected.size());
}

// A broken sequence yields one R per byte, not one per sequence: E4 B8 before 'z' gives R, R, 'z'.
// The NUL case passes its length, since a plain literal would end at the NUL, and "a\x80" is split
// from "b" because the hex escape would swallow the 'b'.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8Decode,
                         ::testing::Values(DecodeCase{"Empty", "", U""}, DecodeCase{"Ascii", "a b\n", U"a b\n"},
                                           DecodeCase{"TwoByte", "\xC3\xA9", U"\u00E9"},
                                           DecodeCase{"Chinese", "\xE4\xB8\xAD\xE6\x96\x87", U"\u4E2D\u6587"},
                                           DecodeCase{"FourByte", "\xF0\x9F\x98\x80", U"\U0001F600"},
                                           DecodeCase{"EmbeddedNul", std::string("a\0b", 3),
                                                      std::u32string(U"a\0b", 3)},
                                           DecodeCase{"StrayContinuation",
                                                      "a\x80"
                                                      "b",
                                                      {U'a', R, U'b'}},
                                           DecodeCase{"BadLeadByte", "\xFF\xFE", {R, R}},
                                           DecodeCase{"TruncatedAtEnd", "a\xE4\xB8", {U'a', R, R}},
                                           DecodeCase{"TruncatedBeforeAscii", "\xE4\xB8z", {R, R, U'z'}},
                                           DecodeCase{"Overlong", "\xC0\xAF", {R, R}},
                                           DecodeCase{"OverlongThreeByte", "\xE0\x80\xAF", {R, R, R}},
                                           DecodeCase{"Surrogate", "\xED\xA0\x80", {R, R, R}},
                                           DecodeCase{"AboveMax", "\xF4\x90\x80\x80", {R, R, R, R}},
                                           DecodeCase{"ValidAfterBad", "\xE4\xE4\xB8\xAD", {R, U'\u4E2D'}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Utf8, EncodeRoundTripsEveryPlane) {
    // These sit at the edges of the encoded sizes: 0x7FF is the last two-byte value, 0x800 the
    // first of three, 0x10000 the first of four.
    const std::u32string cps = {U'a', 0x7FF, 0x800, 0xFFFD, 0x10000, 0x10FFFF};
    EXPECT_EQ(Utf8::decode(Utf8::encode(cps)), cps);
    // Values that have no UTF-8 form are written as the replacement character.
    EXPECT_EQ(Utf8::encode(std::u32string{0xD800, 0x110000}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

} // namespace
