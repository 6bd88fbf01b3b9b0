#pragma once

namespace engine {

/// Where text may wrap: after spaces in Latin text, and between any two CJK characters except
/// before closing punctuation ("，。）」" ...) and after opening punctuation ("（「《" ...).
class LineBreak {
public:
    /// Han, kana, Hangul, CJK symbols and punctuation, full-width forms.
    static bool isCjk(char32_t cp);
    /// A space that lines may break after (not the no-break space).
    static bool isBreakingSpace(char32_t cp);
    /// Characters that never start a line (closing punctuation).
    static bool noBreakBefore(char32_t cp);
    /// Characters that never end a line (opening punctuation).
    static bool noBreakAfter(char32_t cp);
    /// True when a line may end between `before` and `after` (both drawn characters).
    static bool canBreakBetween(char32_t before, char32_t after);
};

} // namespace engine
