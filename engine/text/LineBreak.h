#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

/// Where a line may end, by the Unicode line breaking rules (UAX #14) as ICU's line break
/// iterator applies them: after spaces and hyphens in Latin text, between any two ideographs
/// in Chinese, never before closing punctuation ("，。）」" ...) or after opening punctuation
/// ("（「《" ...). Main thread only (the iterator is made once and reused).
class LineBreak {
public:
    /// For each code point of `text`, whether a line may end after it (`breakAfter` gets one
    /// entry per code point). Mandatory breaks ("\n") count as opportunities too.
    static void opportunities(std::u32string_view text, std::vector<uint8_t>& breakAfter);
    /// True when a line may end between `before` and `after` with nothing else around them.
    static bool canBreakBetween(char32_t before, char32_t after);
};

} // namespace engine
