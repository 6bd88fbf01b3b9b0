#pragma once
#include <array>
#include <string_view>

#include "game/audio/SynthBuffer.h"

namespace game {

/// The seven click-sound sets played at each diamond placement, eight variants each:
/// "cat", "dog", "pig", "bird", "qier" (a penguin), "haishi" (a sea lion) and "piano" (the
/// eight notes of a C major scale, C5 to C6).
class ClickSets {
public:
    /// Number of variants in every set (numbered 1 to 8).
    static constexpr int kVariants = 8;
    /// The set names, in picker order.
    static const std::array<std::string_view, 7>& names();
    /// Synthesises variant `n` (1 to 8) of `set`; an empty buffer for an unknown set or number.
    static SynthBuffer render(std::string_view set, int n, int sampleRate);
};

} // namespace game
