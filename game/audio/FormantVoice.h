#pragma once
#include <array>
#include <cstdint>

#include "game/audio/Curve.h"
#include "game/audio/SynthBuffer.h"

namespace game {

/// A source-filter voice: a buzzing pulse (band-limited saw or pulse wave, with pitch
/// jitter, period-to-period roughness and breath noise) shaped by up to three moving
/// formant band-passes and an optional moving low-pass. Animal calls and brass notes are
/// made with it.
class FormantVoice {
public:
    /// One resonance of the vocal tract.
    struct Formant {
        Curve freq; ///< centre over time, Hz (empty: unused)
        float q = 5.0f;
        float gain = 1.0f;
    };

    /// Everything that shapes one call; times are seconds from the call's start.
    struct Params {
        float duration = 0.5f;
        Curve pitch; ///< fundamental, Hz
        Curve amp; ///< loudness envelope
        float pulseWidth = 0.0f; ///< 0: saw wave; otherwise the pulse's share of a period
        float jitter = 0.0f; ///< random pitch change per period, relative
        float roughness = 0.0f; ///< every other period this much quieter (a growl)
        float vibratoRate = 0.0f; ///< Hz
        float vibratoDepth = 0.0f; ///< relative pitch swing
        float noise = 0.0f; ///< share of breath noise in the source, 0..1
        std::array<Formant, 3> formants;
        Curve lowpass; ///< cut-off over time, Hz (empty: none)
        float dry = 0.0f; ///< share of the unfiltered source in the output
        std::uint32_t seed = 1;
    };

    /// Renders a call into `out` at `start` seconds, scaled by `gain`.
    static void render(SynthBuffer& out, double start, const Params& params, float gain = 1.0f);
};

} // namespace game
