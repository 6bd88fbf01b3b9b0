/*
 * Decides where a line of text may wrap, from the two code points around the gap. Spaces are
 * considered first, then whether either side is CJK, then the punctuation tables, so words without
 * CJK characters wrap only at spaces.
 */
#include "engine/text/LineBreak.h"

#include <algorithm>
#include <cstddef>

namespace engine {
namespace {

constexpr char32_t kNoBreakBefore[] = {
    U'!', U')', U',', U'.', U':', U';', U'?', U']', U'}', U'%', U'\'', U'"',
    0x3001, 0x3002, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF01, 0xFF09, 0x3009, 0x300B, 0x300D,
    0x300F, 0x3011, 0x3015, 0x3017, 0x2019, 0x201D, 0x2026, 0x30FC, 0xFF5D, 0xFF3D, 0x00BB, 0x2014};
constexpr char32_t kNoBreakAfter[] = {
    U'(', U'[', U'{', 0xFF08, 0x3008, 0x300A, 0x300C, 0x300E, 0x3010, 0x3014, 0x3016, 0x2018, 0x201C,
    0xFF5B, 0xFF3B, 0x00AB, U'$', 0xFFE5, 0x00A3};

template <size_t N>
bool contains(const char32_t (&list)[N], char32_t cp) {
    return std::find(list, list + N, cp) != list + N;
}

} // namespace

bool LineBreak::isCjk(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) ||   // radicals, CJK symbols, kana, ideographs
           (cp >= 0xAC00 && cp <= 0xD7AF) ||   // Hangul syllables
           (cp >= 0xF900 && cp <= 0xFAFF) ||   // compatibility ideographs
           (cp >= 0xFE30 && cp <= 0xFE4F) ||   // compatibility forms
           (cp >= 0xFF00 && cp <= 0xFFEF) ||   // full-width forms
           (cp >= 0x20000 && cp <= 0x3FFFF);   // supplementary ideographs
}

bool LineBreak::isBreakingSpace(char32_t cp) {
    // 0x2007, the figure space, is left out because Unicode makes it non-breaking.
    return cp == U' ' || cp == U'\t' || cp == 0x3000 || cp == 0x200B || (cp >= 0x2000 && cp <= 0x200A && cp != 0x2007);
}

bool LineBreak::noBreakBefore(char32_t cp) { return contains(kNoBreakBefore, cp); }

bool LineBreak::noBreakAfter(char32_t cp) { return contains(kNoBreakAfter, cp); }

// The order matters: a break falls after a space, not before it, so spaces stay at the end of the
// line. A space also overrides the tables, so " !" may split. Between an ideograph and "a" a break
// is allowed, but not between an ideograph and 0x3002.
bool LineBreak::canBreakBetween(char32_t before, char32_t after) {
    if (isBreakingSpace(before)) return true;
    if (isBreakingSpace(after)) return false;
    if (!isCjk(before) && !isCjk(after)) return false;
    return !noBreakBefore(after) && !noBreakAfter(before);
}

} // namespace engine
