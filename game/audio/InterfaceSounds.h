#pragma once

#include "game/audio/SynthBuffer.h"

namespace game {

/// The interface sounds of the bank: "click" (a gem set into its tile), "click2" (a button),
/// "close" (a dialog closing), "win" (the fanfare of a finished picture), "win1" (the chime
/// of the level-complete panel), "dian" (a coin landing) and "celebrate" (the shower of gems
/// over a finished picture).
class InterfaceSounds {
public:
    /// A glassy tick: short inharmonic partials and a breath of bright noise.
    static SynthBuffer gemClick(int sampleRate);
    /// A soft, round "tok".
    static SynthBuffer button(int sampleRate);
    /// Two falling blips.
    static SynthBuffer close(int sampleRate);
    /// A brass fanfare rising to a held C major chord over a soft drum.
    static SynthBuffer fanfare(int sampleRate);
    /// A rising run of bell tones.
    static SynthBuffer chime(int sampleRate);
    /// The two-note "ding" of a coin.
    static SynthBuffer coin(int sampleRate);
    /// A soft pop, a bright run up the C major chord and a shower of high glints dying away.
    static SynthBuffer celebration(int sampleRate);
};

} // namespace game
