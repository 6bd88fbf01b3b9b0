/*
 * Builds short interface effects by layering decaying partials, gliding tones, brass notes and
 * high-passed noise into one buffer. Each method creates a buffer of fixed length, places its
 * layers at times in seconds and returns it by value. A closing fade, where there is one, has to
 * come last because it scales what is already in the buffer. SoundBank rescales the results by
 * peak and loudness, so the amplitudes here set the balance between layers, not the final level.
 * Noise seeds are constants, which keeps the bursts identical from run to run.
 */
#include "game/audio/InterfaceSounds.h"

#include <vector>

#include "game/audio/Biquad.h"
#include "game/audio/FormantVoice.h"
#include "game/audio/NoiseSource.h"
#include "game/audio/Tone.h"

namespace game {

namespace {

// The envelope runs from 1 down to 1/N over the N samples of the burst and is squared for a faster
// drop. Both ends are clamped to the buffer, so a burst cut by the end fades over the samples that
// remain, and an empty range skips the loop and its division.
void addNoiseBurst(SynthBuffer& out, double at, double length, float amp, float highpass, std::uint32_t seed) {
    NoiseSource noise(seed);
    Biquad hp;
    hp.setHighpass(highpass, 0.7f, static_cast<float>(out.sampleRate()));
    const std::size_t from = out.indexAt(at);
    const std::size_t to = out.indexAt(at + length);
    for (std::size_t i = from; i < to; ++i) {
        float env = 1.0f - static_cast<float>(i - from) / static_cast<float>(to - from);
        out.samples()[i] += amp * env * env * hp.process(noise.next());
    }
}

// A bell: partials at the ratios of a small struck metal bar, the upper ones shorter.
void bell(SynthBuffer& out, double at, double freq, float amp, double decay) {
    static constexpr double kRatio[] = {1.0, 2.0, 3.01, 4.17, 5.43};
    static constexpr float kAmp[] = {1.0f, 0.45f, 0.25f, 0.12f, 0.07f};
    std::vector<Tone::Partial> p;
    // Upper partials die sooner: with a decay of 0.9 s the fifth gets 0.9 / 4.2, about 0.21 s. For
    // high notes Tone drops what lies too near Nyquist: at 44100 Hz, note 108 (4186 Hz) loses its
    // fifth partial at about 22730 Hz.
    for (int k = 0; k < 5; ++k) p.push_back({freq * kRatio[k], amp * kAmp[k], decay / (1.0 + 0.8 * k), 0.0});
    Tone::addPartials(out, at, p);
}

void brass(SynthBuffer& out, double at, double freq, float dur, float gain, std::uint32_t seed) {
    FormantVoice::Params p;
    p.duration = dur;
    // The pitch starts 1.5 % flat and slides up to the note within 30 ms.
    p.pitch = Curve({{0.0f, static_cast<float>(freq * 0.985)}, {0.03f, static_cast<float>(freq)}});
    p.amp = Curve({{0.0f, 0.0f}, {0.025f, 1.0f}, {0.08f, 0.8f}}).add(dur * 0.8f, 0.75f).add(dur, 0.0f);
    p.lowpass = Curve({{0.0f, 600.0f}, {0.04f, 4200.0f}, {0.15f, 2600.0f}}).add(dur, 1800.0f);
    p.vibratoRate = 5.5f;
    // Only the 1.2 s chord notes pass this limit; the 0.12 s and 0.2 s notes of the run play
    // straight.
    p.vibratoDepth = dur > 0.4f ? 0.006f : 0.0f;
    p.jitter = 0.002f;
    p.noise = 0.02f;
    p.seed = seed;
    FormantVoice::render(out, at, p, gain);
}

} // namespace

SynthBuffer InterfaceSounds::gemClick(int rate) {
    SynthBuffer out(rate, 0.14);
    std::vector<Tone::Partial> p = {{3150.0, 0.6f, 0.018, 0.0},
                                    {4870.0, 0.35f, 0.011, 0.0},
                                    {7260.0, 0.18f, 0.006, 0.0},
                                    {1580.0, 0.22f, 0.03, 0.0}};
    Tone::addPartials(out, 0.0, p, 0.14);
    addNoiseBurst(out, 0.0, 0.004, 0.5f, 3000.0f, 7);
    // At 0.14 s the slowest partial (decay 0.03 s) still has about 1 % of its amplitude, and this
    // takes the end to zero.
    out.fadeOut(0.02);
    return out;
}

SynthBuffer InterfaceSounds::button(int rate) {
    SynthBuffer out(rate, 0.1);
    Tone::addGlide(out, 0.0, 0.1, Curve({{0.0f, 1150.0f}, {0.03f, 700.0f}, {0.1f, 620.0f}}),
                   Curve({{0.0f, 0.0f}, {0.003f, 1.0f}, {0.03f, 0.45f}, {0.1f, 0.0f}}), 0.15f);
    addNoiseBurst(out, 0.0, 0.003, 0.25f, 2000.0f, 8);
    return out;
}

SynthBuffer InterfaceSounds::close(int rate) {
    SynthBuffer out(rate, 0.24);
    Tone::addGlide(out, 0.0, 0.08, Curve({{0.0f, 900.0f}, {0.08f, 860.0f}}),
                   Curve({{0.0f, 0.0f}, {0.004f, 0.9f}, {0.08f, 0.0f}}), 0.2f);
    // Starts 5 ms after the first blip ends and stops at 0.235 s, inside the 0.24 s buffer. Both
    // envelopes end at zero, so no fade is needed.
    Tone::addGlide(out, 0.085, 0.15, Curve({{0.0f, 600.0f}, {0.15f, 540.0f}}),
                   Curve({{0.0f, 0.0f}, {0.004f, 0.85f}, {0.15f, 0.0f}}), 0.2f);
    return out;
}

SynthBuffer InterfaceSounds::fanfare(int rate) {
    SynthBuffer out(rate, 2.0);
    // G4 C5 E5 G5 ... then the chord.
    const int run[] = {67, 72, 76, 79};
    // Notes start 0.13 s apart and the first three last 0.12 s, which leaves a 10 ms gap. The
    // fourth ends at 0.59 s, just before the chord at 0.62 s.
    for (int i = 0; i < 4; ++i)
        brass(out, 0.13 * i, Tone::midi(run[i]), i < 3 ? 0.12f : 0.2f, 0.5f, 200u + static_cast<std::uint32_t>(i));
    const int chord[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i)
        brass(out, 0.62, Tone::midi(chord[i]), 1.2f, 0.38f, 210u + static_cast<std::uint32_t>(i));
    // A soft drum under the chord and a glint on top.
    std::vector<Tone::Partial> drum = {{65.4, 0.6f, 0.35, 0.0}, {98.0, 0.25f, 0.2, 0.0}, {150.0, 0.15f, 0.1, 0.0}};
    Tone::addPartials(out, 0.62, drum);
    addNoiseBurst(out, 0.62, 0.05, 0.15f, 800.0f, 9);
    bell(out, 0.64, Tone::midi(96), 0.12f, 0.6);
    out.fadeOut(0.2);
    return out;
}

SynthBuffer InterfaceSounds::chime(int rate) {
    SynthBuffer out(rate, 1.6);
    const int notes[] = {88, 91, 96, 100}; // E6 G6 C7 E7
    for (int i = 0; i < 4; ++i) bell(out, 0.085 * i, Tone::midi(notes[i]), 0.5f - 0.06f * static_cast<float>(i), 0.9);
    bell(out, 0.42, Tone::midi(103), 0.2f, 0.7); // a last high glint (G7)
    // The last bell of the run starts at 0.255 s with a decay of 0.9 s, so about 22 % of its
    // fundamental would remain at 1.6 s without this.
    out.fadeOut(0.3);
    return out;
}

SynthBuffer InterfaceSounds::coin(int rate) {
    SynthBuffer out(rate, 0.5);
    auto squareish = [](double f, float amp, double decay) {
        return std::vector<Tone::Partial>{
            {f, amp, decay, 0.0}, {3 * f, amp / 3.5f, decay * 0.6, 0.0}, {5 * f, amp / 7.0f, decay * 0.4, 0.0}};
    };
    auto b5 = squareish(Tone::midi(83), 0.7f, 0.2);
    // The explicit length stops the first note at 0.075 s, exactly where the second begins; its
    // decay of 0.2 s would otherwise ring on under it.
    Tone::addPartials(out, 0.0, b5, 0.075);
    auto e6 = squareish(Tone::midi(88), 0.8f, 0.13);
    Tone::addPartials(out, 0.075, e6, 0.425);
    out.fadeOut(0.05);
    return out;
}

SynthBuffer InterfaceSounds::celebration(int rate) {
    SynthBuffer out(rate, 1.9);
    // The pop of the burst: a short thump of low noise.
    std::vector<Tone::Partial> thump = {{110.0, 0.5f, 0.05, 0.0}, {165.0, 0.2f, 0.03, 0.0}};
    Tone::addPartials(out, 0.0, thump, 0.25);
    addNoiseBurst(out, 0.0, 0.06, 0.35f, 500.0f, 11);
    // Up the chord in the fanfare's key, C6 to C8, quick and light.
    const int run[] = {84, 88, 91, 96, 100, 103, 108};
    for (int i = 0; i < 7; ++i)
        bell(out, 0.04 + 0.055 * i, Tone::midi(run[i]), 0.3f - 0.025f * static_cast<float>(i), 0.5);
    // Then glints falling like the gems: high notes of the pentatonic scale at uneven times,
    // fewer and quieter as they go.
    const int glints[] = {96, 98, 100, 103, 105, 108};
    NoiseSource pick(23);
    double at = 0.42;
    for (int i = 0; i < 16; ++i) {
        // Maps the noise from -1..1 to 0..1. This draw picks the note and the one at the end of
        // the loop picks the gap, so adding or reordering draws changes the whole shower.
        const float u = pick.next() * 0.5f + 0.5f;
        // The factor stays below 6 because u can be exactly 1: the largest integers round up when
        // converted to float. Even then the index is 5, the last entry.
        const int note = glints[static_cast<int>(u * 5.999f)];
        const float fade = 1.0f - static_cast<float>(i) / 16.0f;
        bell(out, at, Tone::midi(note), 0.16f * fade + 0.03f, 0.25);
        // Gaps lie between 45 and 95 ms, so the sixteenth glint starts at 1.845 s at the latest,
        // still inside the 1.9 s buffer.
        at += 0.045 + 0.05 * (pick.next() * 0.5 + 0.5);
    }
    out.fadeOut(0.25);
    return out;
}

} // namespace game
