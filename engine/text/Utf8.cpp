/*
 * Converts between UTF-8 bytes and code points. Whole-string decoding and counting both loop over
 * one strict single-step decoder, so their character counts agree, and string encoding loops over
 * one append step. The decoder moves the caller's position on by at least one byte, so the loops
 * end on malformed input too.
 */
#include "engine/text/Utf8.h"

namespace engine {
namespace {

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

} // namespace

char32_t Utf8::next(std::string_view s, size_t& pos) {
    const auto at = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = at(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    // Length and the allowed range of the second byte, after the well-formed byte sequences
    // table of the Unicode standard (this rules out overlongs, surrogates and > U+10FFFF).
    size_t len = 0;
    // With these limits E0 80 80 fails because 80 is below A0, and ED A0 80, which would be
    // U+D800, fails because A0 is above 9F.
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    }
    // The length test comes first, so a sequence cut off by the end of the string is not read past
    // it. E2 82 at the end gives two U+FFFD, as 82 cannot start a sequence either.
    if (len == 0 || pos + len > s.size() || at(pos + 1) < lo || at(pos + 1) > hi) {
        ++pos;
        return kReplacement;
    }
    for (size_t i = 2; i < len; ++i) {
        if (!isContinuation(at(pos + i))) {
            ++pos;
            return kReplacement;
        }
    }
    // The lead byte gives 5, 4 or 3 bits and each further byte 6: E2 82 AC goes 0x2, 0x82, 0x20AC.
    char32_t cp = b0 & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
    for (size_t i = 1; i < len; ++i) cp = (cp << 6) | (at(pos + i) & 0x3F);
    pos += len;
    return cp;
}

std::u32string Utf8::decode(std::string_view s) {
    std::u32string out;
    // A code point takes at least one byte, so this is enough room.
    out.reserve(s.size());
    for (size_t pos = 0; pos < s.size();) out.push_back(next(s, pos));
    return out;
}

size_t Utf8::length(std::string_view s) {
    size_t n = 0;
    for (size_t pos = 0; pos < s.size(); ++n) next(s, pos);
    return n;
}

void Utf8::append(std::string& out, char32_t cp) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Utf8::encode(std::u32string_view cps) {
    std::string out;
    out.reserve(cps.size());
    for (char32_t cp : cps) append(out, cp);
    return out;
}

} // namespace engine
