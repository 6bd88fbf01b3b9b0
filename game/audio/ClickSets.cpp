/*
 * Synthesises short animal calls, bird whistles and piano notes from fixed recipes, without sample
 * files. `ClickSets::render` picks a generator by set name, and the generator picks a recipe by
 * number, adds one or more calls into a fresh buffer and cuts it shortly after the last one ends.
 * Voiced calls fill a `FormantVoice::Params` from a small struct of pitch, length and colour; bird
 * calls are tone glides, and the piano sums decaying partials. Nothing is shared between renders,
 * and each voiced call passes its own seed, so repeated calls inside one variant do not get
 * identical noise.
 */
#include "game/audio/ClickSets.h"

#include <cmath>
#include <vector>

#include "game/audio/Biquad.h"
#include "game/audio/FormantVoice.h"
#include "game/audio/NoiseSource.h"
#include "game/audio/Tone.h"

namespace game {

namespace {

using Params = FormantVoice::Params;

// A curve given on the call's own time scale (0 to 1), stretched to `dur` seconds.
Curve shape(std::initializer_list<std::pair<float, float>> points, float dur) { return Curve(points).stretched(dur); }

// ---- cat: "meow" -- a rising-then-falling voiced call whose vowel moves from a closed
// "i" through an open "a" to a rounded "u".
struct Meow {
    float peak; // highest pitch, Hz
    float dur; // seconds
    float startPitch = 0.78f;
    float endPitch = 0.62f;
    // Position of the highest pitch as a fraction of `dur`. It must stay between 0 and 0.75,
    // because `meow` places its next pitch breakpoint at 0.75 and a curve needs increasing times.
    float peakAt = 0.3f;
    float open = 1.0f; // how wide the "a" opens (scales the first formant)
    float vibrato = 0.012f;
    float trill = 0.0f; // depth of a rolled "rrr" at the start (a chirrup)
};

// Pitches are fractions of `peak` and times are fractions of `dur`. With peak 700 and dur 0.55 the
// call starts at 546 Hz, reaches 700 Hz at 0.165 s, passes 602 Hz at about 0.41 s and ends at 434
// Hz. The formants move on the same time scale, so a longer call also changes its vowel more
// slowly.
void meow(SynthBuffer& out, double at, const Meow& m, std::uint32_t seed, float gain = 1.0f) {
    Params p;
    p.duration = m.dur;
    p.pitch =
        shape({{0.0f, m.startPitch * m.peak}, {m.peakAt, m.peak}, {0.75f, 0.86f * m.peak}, {1.0f, m.endPitch * m.peak}},
              m.dur);
    if (m.trill > 0.0f) {
        Curve amp;
        const float rollEnd = 0.35f * m.dur;
        // The roll fills the first 35% of the call with 26 dips a second, at two breakpoints per
        // dip. For dur 0.5 that is 0.175 s and 9 steps. A trilled call must last longer than about
        // 0.055 s, so that `steps` is at least 1 for the division in the loop.
        int steps = static_cast<int>(rollEnd * 26.0f * 2.0f);
        for (int i = 0; i <= steps; ++i) {
            float t = rollEnd * static_cast<float>(i) / static_cast<float>(steps);
            float base = std::min(1.0f, t / 0.03f);
            // Even points dip and odd points stay at full level: a trill of 0.55 swings between
            // 0.45 and 1. `base` raises the level from zero over the first 30 ms, so the roll does
            // not start with a jump.
            amp.add(t, i % 2 ? base : base * (1.0f - m.trill));
        }
        // The roll ends at 0.35 of the length, so these two points still come later in time. They
        // let the level glide to 0.85 and then down to silence.
        amp.add(0.75f * m.dur, 0.85f).add(m.dur, 0.0f);
        p.amp = amp;
    } else {
        p.amp = shape({{0.0f, 0.0f}, {0.08f, 0.65f}, {0.22f, 1.0f}, {0.7f, 0.8f}, {1.0f, 0.0f}}, m.dur);
    }
    p.vibratoRate = 5.5f;
    p.vibratoDepth = m.vibrato;
    p.jitter = 0.004f;
    p.noise = 0.06f;
    p.formants[0] = {shape({{0.0f, 420.0f}, {0.25f, 900.0f * m.open}, {0.6f, 820.0f * m.open}, {1.0f, 480.0f}}, m.dur),
                     4.0f, 1.0f};
    p.formants[1] = {shape({{0.0f, 2100.0f}, {0.25f, 1900.0f}, {0.6f, 1400.0f}, {1.0f, 950.0f}}, m.dur), 6.0f, 0.75f};
    p.formants[2] = {Curve::constant(3200.0f), 8.0f, 0.25f};
    p.dry = 0.05f;
    p.seed = seed;
    FormantVoice::render(out, at, p, gain);
}

SynthBuffer cat(int n, int rate) {
    SynthBuffer out(rate, 1.0);
    switch (n) {
        case 1:
            meow(out, 0.0, {700.0f, 0.55f}, 11);
            out.truncate(0.6);
            break; // classic meow
        case 2:
            meow(out, 0.0, {1000.0f, 0.3f, 0.85f, 0.7f, 0.35f, 0.9f}, 12);
            out.truncate(0.35);
            break; // kitten mew
        case 3:
            meow(out, 0.0, {620.0f, 0.85f, 0.8f, 0.55f, 0.25f, 1.05f, 0.018f}, 13);
            out.truncate(0.9);
            break; // long meeooow
        case 4:
            // An `endPitch` above 1 makes the call end higher than its "peak": from 504 Hz to 560,
            // down to about 482 at three quarters, then up to 700 Hz, which gives the questioning
            // tone.
            meow(out, 0.0, {560.0f, 0.5f, 0.9f, 1.25f, 0.2f, 0.9f, 0.01f, 0.55f}, 14);
            out.truncate(0.55);
            break; // mrrow?
        case 5:
            meow(out, 0.0, {820.0f, 0.42f, 0.7f, 0.6f, 0.3f, 1.15f}, 15);
            out.truncate(0.45);
            break; // demanding MEOW
        case 6:
            meow(out, 0.0, {480.0f, 0.3f, 0.9f, 1.1f, 0.6f, 0.8f, 0.0f, 0.8f}, 16);
            out.truncate(0.33);
            break; // mrrp trill
        case 7:
            meow(out, 0.0, {660.0f, 0.7f, 0.75f, 0.5f, 0.45f, 1.1f, 0.03f}, 17);
            out.truncate(0.75);
            break; // plaintive miaau
        case 8: // mew-mew
            // The first mew ends at 0.18 s and the second runs from 0.26 to 0.46 s, so 80 ms of
            // silence separates them and the cut at 0.5 s falls after both.
            meow(out, 0.0, {920.0f, 0.18f, 0.85f, 0.75f, 0.35f, 0.9f}, 18);
            meow(out, 0.26, {860.0f, 0.2f, 0.85f, 0.7f, 0.35f, 0.9f}, 19);
            out.truncate(0.5);
            break;
        default: return SynthBuffer(rate, 0.0);
    }
    return out;
}

// ---- dog: "woof" -- a short, harsh, noisy burst with a falling pitch and a "w" onset.
struct Bark {
    float pitch;
    float dur;
    // Multiplies the formant frequencies but not the pitch, so the size of the animal can change
    // on its own: above 1 sounds smaller, below 1 bigger. At 1.3 the first formant peaks at 1014
    // Hz instead of 780.
    float formantScale = 1.0f;
    float noise = 0.28f;
    // How much every second voice period is weakened: 0.3 leaves it at 70% of its level. This
    // alternation is what makes the bark hoarse.
    float rough = 0.3f;
    float fall = 0.7f; // end pitch / start pitch
};

void bark(SynthBuffer& out, double at, const Bark& b, std::uint32_t seed, float gain = 1.0f) {
    Params p;
    p.duration = b.dur;
    p.pitch = shape({{0.0f, b.pitch}, {0.15f, 1.06f * b.pitch}, {1.0f, b.fall * b.pitch}}, b.dur);
    // The attack is a fixed 12 ms instead of a share of the length, so long and short barks start
    // equally hard. It needs `dur` above 0.04 s to keep the breakpoints in order, since the next
    // one is at 0.3 of the length; the shortest bark here is 0.08 s.
    p.amp = Curve({{0.0f, 0.0f}, {0.012f, 1.0f}}).add(0.3f * b.dur, 0.75f).add(b.dur, 0.0f);
    p.noise = b.noise;
    p.roughness = b.rough;
    p.jitter = 0.03f;
    const float k = b.formantScale;
    p.formants[0] = {shape({{0.0f, 380.0f * k}, {0.15f, 780.0f * k}, {1.0f, 600.0f * k}}, b.dur), 3.0f, 1.0f};
    p.formants[1] = {shape({{0.0f, 950.0f * k}, {0.15f, 1450.0f * k}, {1.0f, 1150.0f * k}}, b.dur), 4.0f, 0.7f};
    p.formants[2] = {Curve::constant(2600.0f * k), 6.0f, 0.3f};
    p.dry = 0.02f;
    p.seed = seed;
    FormantVoice::render(out, at, p, gain);
}

// The pitch stays flat, and the movement comes from roughness and jitter. Weakening every second
// period to 35% makes the 110 Hz wave repeat only every two periods, which adds a 55 Hz rumble.
// The level ends at 0.2, not at zero, so the growl runs straight into the bark that variant 5 of
// `dog` starts at the same 0.28 s.
void growl(SynthBuffer& out, double at, float dur, std::uint32_t seed) {
    Params p;
    p.duration = dur;
    p.pitch = Curve::constant(110.0f);
    p.amp = shape({{0.0f, 0.0f}, {0.2f, 0.55f}, {0.85f, 0.6f}, {1.0f, 0.2f}}, dur);
    p.roughness = 0.65f;
    p.jitter = 0.08f;
    p.noise = 0.35f;
    p.formants[0] = {Curve::constant(450.0f), 3.0f, 1.0f};
    p.formants[1] = {Curve::constant(1100.0f), 4.0f, 0.5f};
    p.seed = seed;
    FormantVoice::render(out, at, p);
}

SynthBuffer dog(int n, int rate) {
    SynthBuffer out(rate, 1.0);
    switch (n) {
        case 1:
            bark(out, 0.0, {380.0f, 0.2f}, 21);
            out.truncate(0.25);
            break; // woof
        case 2:
            bark(out, 0.0, {720.0f, 0.11f, 1.3f, 0.2f, 0.15f, 0.8f}, 22);
            out.truncate(0.15);
            break; // small yap
        case 3:
            bark(out, 0.0, {190.0f, 0.3f, 0.8f, 0.3f, 0.45f, 0.65f}, 23);
            out.truncate(0.35);
            break; // big woof
        case 4: // ruff-ruff
            bark(out, 0.0, {430.0f, 0.14f}, 24);
            bark(out, 0.22, {410.0f, 0.15f}, 25);
            out.truncate(0.42);
            break;
        case 5: // grr-woof
            growl(out, 0.0, 0.28f, 26);
            bark(out, 0.28, {340.0f, 0.19f, 0.95f}, 27);
            out.truncate(0.52);
            break;
        case 6:
            bark(out, 0.0, {540.0f, 0.16f, 1.15f, 0.25f, 0.25f, 0.75f}, 28);
            out.truncate(0.2);
            break; // arf
        case 7: // yip-yip-yip
            // Yips start at 0, 0.13 and 0.26 s with pitches of 800, 830 and 860 Hz and seeds 29 to
            // 31. The last one ends at 0.34 s, before the cut.
            for (int i = 0; i < 3; ++i)
                bark(out, 0.13 * i, {800.0f + 30.0f * static_cast<float>(i), 0.08f, 1.35f, 0.15f, 0.1f, 0.85f},
                     29u + static_cast<std::uint32_t>(i));
            out.truncate(0.4);
            break;
        // A howl needs a long hold and a slow swell that the `Bark` shape cannot give, so it fills
        // the voice parameters directly. The pitch climbs to 620 Hz, stays near it until 80% of
        // the call and then drops to 470 Hz.
        case 8: { // awoo, a short howl
            Params p;
            p.duration = 0.65f;
            p.pitch = shape({{0.0f, 430.0f}, {0.35f, 620.0f}, {0.8f, 600.0f}, {1.0f, 470.0f}}, 0.65f);
            p.amp = shape({{0.0f, 0.0f}, {0.12f, 0.8f}, {0.5f, 1.0f}, {1.0f, 0.0f}}, 0.65f);
            p.vibratoRate = 5.0f;
            p.vibratoDepth = 0.015f;
            p.noise = 0.08f;
            p.jitter = 0.01f;
            p.formants[0] = {shape({{0.0f, 380.0f}, {0.4f, 650.0f}, {1.0f, 420.0f}}, 0.65f), 4.0f, 1.0f};
            p.formants[1] = {shape({{0.0f, 850.0f}, {0.4f, 1100.0f}, {1.0f, 800.0f}}, 0.65f), 5.0f, 0.6f};
            p.seed = 33;
            FormantVoice::render(out, 0.0, p);
            out.truncate(0.7);
            break;
        }
        default: return SynthBuffer(rate, 0.0);
    }
    return out;
}

// ---- pig: "oink" -- a low, nasal, creaky pulse whose vowel slides from "o" to "i" and
// closes on a nasal "nk"; grunts, snorts and piglet squeals besides.
struct Oink {
    float pitch;
    float dur;
    float rough = 0.35f;
    float noise = 0.15f;
    float bright = 1.0f;
    // Offset, as a fraction of a period, between the two sawtooths that the voice subtracts to
    // form a pulse. Small values give a thin, creaky sound.
    float pulse = 0.12f;
};

void oink(SynthBuffer& out, double at, const Oink& o, std::uint32_t seed, float gain = 1.0f) {
    Params p;
    p.duration = o.dur;
    p.pitch = shape({{0.0f, 0.9f * o.pitch}, {0.3f, o.pitch}, {1.0f, 0.8f * o.pitch}}, o.dur);
    // The dip to 0.35 at 72% of the length and the return to 0.6 at 82% form the closing "nk";
    // without them the call would be one plain vowel. In a 0.28 s oink the dip comes at about 0.2
    // s.
    p.amp = shape({{0.0f, 0.0f}, {0.06f, 1.0f}, {0.6f, 0.85f}, {0.72f, 0.35f}, {0.82f, 0.6f}, {1.0f, 0.0f}}, o.dur);
    p.pulseWidth = o.pulse;
    p.jitter = 0.06f;
    p.roughness = o.rough;
    p.noise = o.noise;
    const float k = o.bright;
    p.formants[0] = {shape({{0.0f, 380.0f * k}, {0.3f, 650.0f * k}, {1.0f, 320.0f * k}}, o.dur), 4.0f, 1.0f};
    p.formants[1] = {shape({{0.0f, 900.0f * k}, {0.55f, 1800.0f * k}, {1.0f, 1300.0f * k}}, o.dur), 6.0f, 0.8f};
    p.formants[2] = {Curve::constant(2600.0f * k), 6.0f, 0.3f};
    p.seed = seed;
    FormantVoice::render(out, at, p, gain);
}

// `from`, `peak` and `to` are pitches in Hz, with the peak at 40% of the length. The formants stay
// fixed while the pitch sweeps across them, so the colour changes as the harmonics move past the
// resonances. The vibrato of 2% is about 28 Hz either way at a peak of 1400 Hz.
void squeal(SynthBuffer& out, double at, float dur, float from, float peak, float to, std::uint32_t seed) {
    Params p;
    p.duration = dur;
    p.pitch = shape({{0.0f, from}, {0.4f, peak}, {1.0f, to}}, dur);
    p.amp = shape({{0.0f, 0.0f}, {0.1f, 1.0f}, {0.75f, 0.9f}, {1.0f, 0.0f}}, dur);
    p.pulseWidth = 0.3f;
    p.jitter = 0.02f;
    p.roughness = 0.2f;
    p.noise = 0.22f;
    p.vibratoRate = 9.0f;
    p.vibratoDepth = 0.02f;
    p.formants[0] = {Curve::constant(1100.0f), 3.0f, 1.0f};
    p.formants[1] = {Curve::constant(2600.0f), 4.0f, 0.8f};
    p.dry = 0.05f;
    p.seed = seed;
    FormantVoice::render(out, at, p);
}

SynthBuffer pig(int n, int rate) {
    SynthBuffer out(rate, 1.0);
    switch (n) {
        case 1:
            oink(out, 0.0, {165.0f, 0.28f}, 41);
            out.truncate(0.3);
            break; // oink
        case 2: // oink-oink
            oink(out, 0.0, {175.0f, 0.2f}, 42);
            oink(out, 0.27, {160.0f, 0.22f}, 43);
            out.truncate(0.5);
            break;
        case 3:
            oink(out, 0.0, {95.0f, 0.36f, 0.6f, 0.2f, 0.75f, 0.08f}, 44);
            out.truncate(0.38);
            break; // grunt
        case 4:
            squeal(out, 0.0, 0.5f, 900.0f, 1400.0f, 1000.0f, 45);
            out.truncate(0.52);
            break; // squeal
        case 5:
            oink(out, 0.0, {260.0f, 0.22f, 0.3f, 0.12f, 1.2f}, 46);
            out.truncate(0.25);
            break; // high oink
        case 6: // hnk-hnk-hnk
            // Three grunts of 0.1 s start 0.14 s apart, leaving 40 ms of silence between them.
            // They use seeds 47 to 49, so the next variant continues at 50.
            for (int i = 0; i < 3; ++i)
                oink(out, 0.14 * i, {120.0f, 0.1f, 0.5f, 0.2f, 0.85f}, 47u + static_cast<std::uint32_t>(i));
            out.truncate(0.4);
            break;
        case 7:
            oink(out, 0.0, {140.0f, 0.4f, 0.45f, 0.45f, 0.9f}, 50);
            out.truncate(0.42);
            break; // snorty oink
        case 8:
            squeal(out, 0.0, 0.22f, 1100.0f, 1500.0f, 1350.0f, 51);
            out.truncate(0.25);
            break; // piglet squeak
        default: return SynthBuffer(rate, 0.0);
    }
    return out;
}

// ---- bird: chirps, tweets, trills and whistles -- fast sine sweeps high up.
void chirp(SynthBuffer& out, double at, float dur, std::initializer_list<std::pair<float, float>> freq,
           float amp = 0.8f) {
    // The times in `freq` run from 0 to 1 and are stretched to `dur`, while its values are plain
    // Hz.
    Curve f = shape(freq, dur);
    // The attack lasts 8 ms, or a fifth of the chirp if that is shorter: a 0.025 s trill note gets
    // 5 ms, a 0.14 s tweet the full 8. The limit also keeps the attack ahead of the breakpoint at
    // 70%, whatever the length.
    Curve a = Curve({{0.0f, 0.0f}, {std::min(0.008f, dur * 0.2f), amp}}).add(dur * 0.7f, amp * 0.9f).add(dur, 0.0f);
    Tone::addGlide(out, at, dur, f, a, 0.18f, 0.05f);
}

SynthBuffer bird(int n, int rate) {
    SynthBuffer out(rate, 1.0);
    switch (n) {
        case 1: // tweet
            chirp(out, 0.0, 0.14f, {{0.0f, 2800.0f}, {0.6f, 4500.0f}, {1.0f, 3600.0f}});
            out.truncate(0.16);
            break;
        case 2: // cheep-cheep
            chirp(out, 0.0, 0.08f, {{0.0f, 5000.0f}, {1.0f, 3200.0f}});
            chirp(out, 0.13, 0.08f, {{0.0f, 5100.0f}, {1.0f, 3300.0f}});
            out.truncate(0.23);
            break;
        case 3: // trill
            // Ten notes of 25 ms start every 37 ms, so a 12 ms gap keeps them apart as a trill.
            // The last one ends at 0.358 s.
            for (int i = 0; i < 10; ++i) chirp(out, 0.037 * i, 0.025f, {{0.0f, 3900.0f}, {1.0f, 3000.0f}}, 0.7f);
            out.truncate(0.4);
            break;
        case 4: // wheet-wheeoo
            chirp(out, 0.0, 0.15f, {{0.0f, 2200.0f}, {1.0f, 3300.0f}});
            chirp(out, 0.19, 0.22f, {{0.0f, 3300.0f}, {0.3f, 3400.0f}, {1.0f, 2000.0f}});
            out.truncate(0.43);
            break;
        case 5: { // warble
            Curve f;
            // The 21 points lie 17.5 ms apart and cover exactly the 0.35 s of the glide. The pitch
            // slides between 2800 and 3700 Hz and back in 35 ms, about 28 times a second, as one
            // unbroken tone, unlike the separate notes of the trill.
            for (int i = 0; i <= 20; ++i) f.add(0.0175f * static_cast<float>(i), i % 2 ? 3700.0f : 2800.0f);
            Curve a({{0.0f, 0.0f}, {0.02f, 0.7f}, {0.3f, 0.7f}, {0.35f, 0.0f}});
            Tone::addGlide(out, 0.0, 0.35, f, a, 0.15f);
            out.truncate(0.37);
            break;
        }
        case 6: // fee-bee
            chirp(out, 0.0, 0.2f, {{0.0f, 3950.0f}, {1.0f, 3800.0f}}, 0.7f);
            chirp(out, 0.24, 0.25f, {{0.0f, 3400.0f}, {1.0f, 3250.0f}}, 0.7f);
            out.truncate(0.5);
            break;
        case 7: // chip-chip-chip-chip, rising
            // Each chip starts 350 Hz higher than the one before, from 3000 to 4050 Hz, but all
            // sweep up to 5000 Hz, so the sweeps get narrower as the run rises.
            for (int i = 0; i < 4; ++i)
                chirp(out, 0.085 * i, 0.03f, {{0.0f, 3000.0f + 350.0f * static_cast<float>(i)}, {1.0f, 5000.0f}},
                      0.75f);
            out.truncate(0.3);
            break;
        case 8: // pip-peeuu
            chirp(out, 0.0, 0.04f, {{0.0f, 4200.0f}, {1.0f, 4400.0f}});
            chirp(out, 0.09, 0.26f, {{0.0f, 4300.0f}, {1.0f, 2400.0f}});
            out.truncate(0.37);
            break;
        default: return SynthBuffer(rate, 0.0);
    }
    return out;
}

// ---- qier, a penguin: nasal, trumpet-like honks and brays, a squawk and a chick's peep.
struct Honk {
    float pitch;
    float dur;
    float rise = 1.12f; // peak pitch / start pitch
    float noise = 0.12f;
    float bright = 1.0f;
    float vibrato = 0.0f;
};

void honk(SynthBuffer& out, double at, const Honk& h, std::uint32_t seed, float gain = 1.0f) {
    Params p;
    p.duration = h.dur;
    p.pitch = shape({{0.0f, h.pitch}, {0.6f, h.rise * h.pitch}, {1.0f, 0.95f * h.rise * h.pitch}}, h.dur);
    p.amp = shape({{0.0f, 0.0f}, {0.1f, 1.0f}, {0.8f, 0.85f}, {1.0f, 0.0f}}, h.dur);
    p.pulseWidth = 0.25f;
    p.roughness = 0.2f;
    p.jitter = 0.015f;
    p.noise = h.noise;
    p.vibratoRate = 8.0f;
    p.vibratoDepth = h.vibrato;
    const float k = h.bright;
    p.formants[0] = {Curve::constant(820.0f * k), 6.0f, 1.0f};
    p.formants[1] = {Curve::constant(1350.0f * k), 8.0f, 0.9f};
    p.formants[2] = {Curve::constant(2700.0f * k), 9.0f, 0.45f};
    p.seed = seed;
    FormantVoice::render(out, at, p, gain);
}

SynthBuffer qier(int n, int rate) {
    SynthBuffer out(rate, 1.2);
    switch (n) {
        case 1:
            honk(out, 0.0, {480.0f, 0.35f}, 61);
            out.truncate(0.37);
            break; // honk
        case 2: // ha-ha-haaaa, the bray
            // Three short honks, 0.14 s apart, grow in gain and pitch and lead into the long one,
            // which runs from 0.42 to 0.8 s at full gain with vibrato.
            honk(out, 0.0, {460.0f, 0.09f, 1.05f}, 62, 0.8f);
            honk(out, 0.14, {480.0f, 0.09f, 1.05f}, 63, 0.85f);
            honk(out, 0.28, {500.0f, 0.09f, 1.05f}, 64, 0.9f);
            honk(out, 0.42, {540.0f, 0.38f, 1.2f, 0.12f, 1.0f, 0.03f}, 65);
            out.truncate(0.82);
            break;
        case 3:
            honk(out, 0.0, {700.0f, 0.2f, 1.08f, 0.3f, 1.3f}, 66);
            out.truncate(0.22);
            break; // squawk
        case 4: // a chick's peep-peep
            chirp(out, 0.0, 0.13f, {{0.0f, 1800.0f}, {0.7f, 2250.0f}, {1.0f, 2100.0f}}, 0.7f);
            chirp(out, 0.2, 0.13f, {{0.0f, 1850.0f}, {0.7f, 2300.0f}, {1.0f, 2150.0f}}, 0.7f);
            out.truncate(0.35);
            break;
        case 5:
            honk(out, 0.0, {330.0f, 0.42f, 1.1f, 0.15f, 0.85f}, 67);
            out.truncate(0.44);
            break; // low honk
        case 6: // hee-haw: a noisy in-breath, then the honk out
            // The in-breath is made by the same voice with a noise share of 0.45, brighter
            // formants and a gain of 0.6. It ends at 0.14 s, 30 ms before the honk.
            honk(out, 0.0, {900.0f, 0.14f, 1.05f, 0.45f, 1.25f}, 68, 0.6f);
            honk(out, 0.17, {420.0f, 0.3f, 1.15f}, 69);
            out.truncate(0.49);
            break;
        case 7: // quick double squeak
            honk(out, 0.0, {620.0f, 0.12f, 1.1f, 0.15f, 1.15f}, 70);
            honk(out, 0.17, {640.0f, 0.12f, 1.12f, 0.15f, 1.15f}, 71);
            out.truncate(0.31);
            break;
        case 8:
            honk(out, 0.0, {400.0f, 0.6f, 1.6f, 0.1f, 1.0f, 0.03f}, 72);
            out.truncate(0.62);
            break; // long rising call
        default: return SynthBuffer(rate, 0.0);
    }
    return out;
}

// ---- haishi, a sea lion: loud, rough "ork" barks with a rounded "o", often in runs; a pup's bleat.
struct Ork {
    float pitch;
    float dur;
    float rough = 0.55f;
    float endRise = 0.85f; // end pitch / start pitch
    float vibrato = 0.0f;
    float open = 1.0f;
};

// The start, the peak and the end are all fractions of `pitch`: 260 Hz gives 234, 286 and 221 Hz
// with the default `endRise`. A value above 1.1, such as the 1.45 of variant 8, makes the bark end
// on its highest pitch. `open` moves the two lower formants and leaves the third in place.
void ork(SynthBuffer& out, double at, const Ork& o, std::uint32_t seed, float gain = 1.0f) {
    Params p;
    p.duration = o.dur;
    p.pitch = shape({{0.0f, 0.9f * o.pitch}, {0.3f, 1.1f * o.pitch}, {1.0f, o.endRise * o.pitch}}, o.dur);
    p.amp = Curve({{0.0f, 0.0f}, {0.01f, 1.0f}}).add(0.7f * o.dur, 0.8f).add(o.dur, 0.0f);
    p.roughness = o.rough;
    p.jitter = 0.04f;
    p.noise = 0.2f;
    p.vibratoRate = 7.0f;
    p.vibratoDepth = o.vibrato;
    p.formants[0] = {Curve::constant(560.0f * o.open), 4.0f, 1.0f};
    p.formants[1] = {Curve::constant(900.0f * o.open), 5.0f, 0.8f};
    p.formants[2] = {Curve::constant(2300.0f), 6.0f, 0.25f};
    p.lowpass = Curve::constant(3200.0f); // a big animal: round, not hissing
    p.seed = seed;
    FormantVoice::render(out, at, p, gain);
}

SynthBuffer haishi(int n, int rate) {
    SynthBuffer out(rate, 1.0);
    switch (n) {
        case 1:
            ork(out, 0.0, {260.0f, 0.25f}, 81);
            out.truncate(0.27);
            break; // ork
        case 2: // ork-ork
            ork(out, 0.0, {270.0f, 0.18f}, 82);
            ork(out, 0.28, {265.0f, 0.18f}, 83);
            out.truncate(0.48);
            break;
        case 3: // ork-ork-ork
            // The barks start at 0, 0.24 and 0.48 s and step up from 250 to 258 and 266 Hz. The
            // last ends at 0.63 s, just before the cut.
            for (int i = 0; i < 3; ++i)
                ork(out, 0.24 * i, {250.0f + 8.0f * static_cast<float>(i), 0.15f}, 84u + static_cast<std::uint32_t>(i));
            out.truncate(0.65);
            break;
        case 4:
            ork(out, 0.0, {170.0f, 0.36f, 0.7f, 0.8f, 0.0f, 0.85f}, 87);
            out.truncate(0.38);
            break; // deep bark
        case 5:
            ork(out, 0.0, {380.0f, 0.2f, 0.45f, 0.85f, 0.0f, 1.15f}, 88);
            out.truncate(0.22);
            break; // high arf
        case 6:
            ork(out, 0.0, {240.0f, 0.55f, 0.6f, 0.8f, 0.03f}, 89);
            out.truncate(0.57);
            break; // long aaarrrk
        case 7: { // a pup's bleat
            Params p;
            p.duration = 0.38f;
            p.pitch = shape({{0.0f, 480.0f}, {0.3f, 560.0f}, {1.0f, 500.0f}}, 0.38f);
            p.amp = shape({{0.0f, 0.0f}, {0.1f, 1.0f}, {0.8f, 0.8f}, {1.0f, 0.0f}}, 0.38f);
            p.vibratoRate = 7.0f;
            // A swing of 4% at seven times a second, about 22 Hz either way at the 560 Hz peak,
            // supplies the wobble of the bleat.
            p.vibratoDepth = 0.04f;
            p.roughness = 0.15f;
            p.noise = 0.1f;
            p.formants[0] = {Curve::constant(900.0f), 4.0f, 1.0f};
            p.formants[1] = {Curve::constant(1500.0f), 6.0f, 0.7f};
            p.seed = 90;
            FormantVoice::render(out, 0.0, p);
            out.truncate(0.4);
            break;
        }
        case 8:
            ork(out, 0.0, {230.0f, 0.3f, 0.5f, 1.45f}, 91);
            out.truncate(0.32);
            break; // rising ork?
        default: return SynthBuffer(rate, 0.0);
    }
    return out;
}

// ---- piano: one struck note -- slightly stretched partials, each dying away faster the
// higher it is, a doubled string for the lowest ones and a soft hammer knock.
SynthBuffer piano(int n, int rate) {
    static constexpr int kScale[8] = {72, 74, 76, 77, 79, 81, 83, 84}; // C5 D5 E5 F5 G5 A5 B5 C6
    // This check must come before `kScale` is indexed with `n - 1`.
    if (n < 1 || n > 8) return SynthBuffer(rate, 0.0);
    const double f0 = Tone::midi(kScale[n - 1]);
    const double length = 1.3;
    SynthBuffer out(rate, length);
    std::vector<Tone::Partial> partials;
    constexpr double kStretch = 0.0004;
    for (int k = 1; k <= 8; ++k) {
        // The stretch grows with the square of the partial number, as in a stiff string: the first
        // partial is almost exact, while the eighth lies at about 8.1 times `f0`.
        double f = f0 * k * std::sqrt(1.0 + kStretch * k * k);
        float amp = static_cast<float>(std::exp(-0.35 * (k - 1)) / std::pow(k, 0.6));
        // The decay time shrinks as the partial number rises, from 1.1 s for the first to about
        // 0.27 s for the eighth, so the note starts bright and grows mellow.
        double slow = 1.1 / (1.0 + 0.45 * (k - 1));
        // The lower partials are split into a slow part and a quick part at the same frequency and
        // phase, so they fall fast at first and then ring on. The upper ones die away soon enough
        // with a single decay.
        if (k <= 4) {
            partials.push_back({f, 0.55f * amp, slow, 0.3 * k});
            partials.push_back({f, 0.45f * amp, 0.12 / (1.0 + 0.2 * (k - 1)), 0.3 * k}); // the quick first fall
        } else {
            partials.push_back({f, 0.7f * amp, 0.6 * slow, 0.3 * k});
        }
        // The detuned copy drifts against the main string: at A5, 880 Hz, it is about 0.6 Hz
        // higher, which gives a slow swell instead of an audible beat.
        if (k <= 2) partials.push_back({f * 1.0007, 0.35f * amp, slow, 0.9 * k}); // second string
    }
    Tone::addPartials(out, 0.0, partials, length);
    // Hammer knock: a few milliseconds of low-passed noise.
    NoiseSource noise(100u + static_cast<std::uint32_t>(n));
    Biquad lp;
    // The cutoff follows the note, so higher keys get a brighter knock. For C6 it is about 4186
    // Hz, and `rate` must be more than twice that.
    lp.setLowpass(static_cast<float>(f0 * 4.0), 0.7f, static_cast<float>(rate));
    const std::size_t knock = static_cast<std::size_t>(0.012 * rate);
    for (std::size_t i = 0; i < knock && i < out.size(); ++i)
        out.samples()[i] +=
            0.25f * lp.process(noise.next()) * (1.0f - static_cast<float>(i) / static_cast<float>(knock));
    // Soften the very first samples so the strike does not click.
    const std::size_t ramp = static_cast<std::size_t>(0.002 * rate);
    // This runs after the knock has been added, so the ramp covers both the partials and the
    // noise. At 44100 samples a second it is 88 samples long.
    for (std::size_t i = 0; i < ramp && i < out.size(); ++i)
        out.samples()[i] *= static_cast<float>(i) / static_cast<float>(ramp);
    // The slowest partials are still sounding when the buffer ends, so this fade keeps the end
    // from being an abrupt cut.
    out.fadeOut(0.15);
    return out;
}

} // namespace

// The array is built on the first call and lives until the program ends, so the returned reference
// stays valid. `render` compares against the same spellings, so a new set needs an entry here, a
// branch there and a larger array size.
const std::array<std::string_view, 7>& ClickSets::names() {
    static const std::array<std::string_view, 7> sets = {"cat", "dog", "pig", "bird", "qier", "haishi", "piano"};
    return sets;
}

// An unknown set leaves the zero-length buffer in place, and an unknown number gets the same from
// the generator, so callers can test for an empty result in both cases.
SynthBuffer ClickSets::render(std::string_view set, int n, int rate) {
    SynthBuffer out(rate, 0.0);
    if (set == "cat") out = cat(n, rate);
    else if (set == "dog") out = dog(n, rate);
    else if (set == "pig") out = pig(n, rate);
    else if (set == "bird") out = bird(n, rate);
    else if (set == "qier") out = qier(n, rate);
    else if (set == "haishi") out = haishi(n, rate);
    else if (set == "piano") out = piano(n, rate);
    return out;
}

} // namespace game
