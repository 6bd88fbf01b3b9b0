#pragma once

#include "game/audio/SynthBuffer.h"

namespace game {

/// The background music: a calm 40-second piece in C major at 72 beats a minute (12 bars)
/// that loops without a seam. A soft pad, a bass and a music-box arpeggio carry it; a
/// whistled melody joins after the first four bars and changes in the last four, so the
/// loop does not grow tiresome.
class MusicLoop {
public:
    /// Beats per minute.
    static constexpr double kTempo = 72.0;
    /// Bars in one pass of the loop.
    static constexpr int kBars = 12;
    /// Synthesises one pass; notes still sounding at the end carry over into the start.
    static SynthBuffer render(int sampleRate);
};

} // namespace game
