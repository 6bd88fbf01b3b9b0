#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

/// UTF-8 decoding as text layout counts characters: one code point per character. A byte that
/// does not start a well-formed sequence (stray continuation byte, truncated or overlong
/// sequence, surrogate, value above U+10FFFF) decodes as one U+FFFD and decoding goes on at the
/// next byte, so every bad byte becomes exactly one replacement character.
class Utf8 {
public:
    static constexpr char32_t kReplacement = 0xFFFD;

    /// Decodes the code point starting at `pos` and moves `pos` past it (by one byte when bad).
    /// `pos` must be below s.size().
    static char32_t next(std::string_view s, size_t& pos);
    /// Every code point of `s`.
    static std::u32string decode(std::string_view s);
    /// Number of code points `decode` yields, without building them.
    static size_t length(std::string_view s);
    /// Appends the UTF-8 form of `cp` (U+FFFD for surrogates and values above U+10FFFF).
    static void append(std::string& out, char32_t cp);
    /// UTF-8 form of a code point sequence.
    static std::string encode(std::u32string_view cps);
};

} // namespace engine
