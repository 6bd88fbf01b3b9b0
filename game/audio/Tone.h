#pragma once
#include <span>
#include <vector>

#include "game/audio/Curve.h"
#include "game/audio/SynthBuffer.h"

namespace game {

/// Tone building blocks of the sound bank: sums of decaying sine partials (struck and
/// plucked sounds, pads) and sine sweeps (chirps, blips).
class Tone {
public:
    /// One sine partial: frequency (Hz), peak amplitude, decay time constant (seconds, the
    /// time to fall to 1/e) and starting phase (radians).
    struct Partial {
        double freq;
        float amp;
        double decay;
        double phase = 0;
    };

    /// Adds the partials from `start` for `length` seconds (or until they have decayed
    /// below -80 dB when `length` is negative).
    static void addPartials(SynthBuffer& out, double start, std::span<const Partial> partials, double length = -1);
    /// The two partials of a tone that swells in over `attack` and dies away over `decay`,
    /// peaking at `amp`.
    static void swell(std::vector<Partial>& into, double freq, float amp, double attack, double decay,
                      double phase = 0);
    /// Adds a sine whose frequency (Hz) and amplitude follow curves (times from `start`),
    /// for `length` seconds, with a share of second and third harmonic.
    static void addGlide(SynthBuffer& out, double start, double length, const Curve& freq, const Curve& amp,
                         float second = 0.0f, float third = 0.0f);
    /// Fast sine of a phase given in turns (1 = a full cycle).
    static float sine(double turns);
    /// Frequency of a MIDI note number (69 = A4 = 440 Hz).
    static double midi(double note);
};

} // namespace game
