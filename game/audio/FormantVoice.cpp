/*
 * Renders one voiced call by sending a sawtooth or pulse, mixed with noise, through up to three
 * band-pass formants and an optional low-pass. `render` works in short blocks: it reads the
 * parameter curves, generates the source, filters it and adds the result to the buffer, so
 * overlapping calls mix. Oscillator phase and filter memory carry over from block to block.
 */
#include "game/audio/FormantVoice.h"

#include <algorithm>
#include <cmath>

#include "game/audio/Biquad.h"
#include "game/audio/NoiseSource.h"
#include "game/audio/Tone.h"

namespace game {

namespace {

constexpr int kControlBlock = 32; // filter and curve updates every 32 samples

// Band-limiting correction for a jump at phase 0 (polyBLEP).
float blep(float t, float dt) {
    // Smooths the wrap over one sample on either side. At phase 0 the correction is -1, so `saw`
    // returns 0, halfway through its jump from 1 to -1.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

float saw(float phase, float dt) { return 2.0f * phase - 1.0f - blep(phase, dt); }

} // namespace

void FormantVoice::render(SynthBuffer& out, double start, const Params& p, float gain) {
    const std::size_t from = out.indexAt(start);
    const std::size_t to = out.indexAt(start + p.duration);
    // Zero-length calls and calls starting at the buffer's end write nothing.
    if (to <= from) return;
    const float rate = static_cast<float>(out.sampleRate());
    float* dst = out.samples().data() + from;
    const std::size_t n = to - from;

    NoiseSource noise(p.seed);
    std::array<Biquad, 3> formant;
    std::array<float, 3> fgain{};
    bool anyFormant = false;
    for (std::size_t k = 0; k < 3; ++k) {
        if (p.formants[k].freq.empty()) continue;
        fgain[k] = p.formants[k].gain;
        anyFormant = true;
    }
    // Without formants the source passes in full; with them just the `dry` share does, such as
    // 0.05 beside the filtered sound.
    const float through = (anyFormant ? 0.0f : 1.0f) + p.dry;
    Biquad lowpass;
    const bool useLowpass = !p.lowpass.empty();

    // Locals, not members of `p`: the stores into `dst` could otherwise alias them.
    const float pulseWidth = p.pulseWidth, roughness = p.roughness, noiseShare = p.noise, jitter = p.jitter;
    const float g0 = fgain[0], g1 = fgain[1], g2 = fgain[2];
    float phase = 0.0f;
    float periodScale = 1.0f;
    bool oddPeriod = false;

    for (std::size_t block = 0; block < n; block += kControlBlock) {
        const std::size_t count = std::min<std::size_t>(kControlBlock, n - block);
        const float t = static_cast<float>(block) / rate;
        const float tNext = static_cast<float>(block + count) / rate;
        float f0 = p.pitch.at(t);
        if (p.vibratoDepth > 0.0f) {
            f0 *= 1.0f + p.vibratoDepth * Tone::sine(p.vibratoRate * t);
        }
        const float amp0 = p.amp.at(t);
        // Pitch and filters hold still within a block, but the level is interpolated, since steps
        // in it would be heard as buzz.
        const float ampStep = (p.amp.at(tNext) - amp0) / static_cast<float>(count);
        for (std::size_t k = 0; k < 3; ++k)
            if (fgain[k] != 0.0f) formant[k].setBandpass(p.formants[k].freq.at(t), p.formants[k].q, rate);
        if (useLowpass) lowpass.setLowpass(p.lowpass.at(t), 0.9f, rate);

        // First the source for the whole block, then the filters over it: two short loops
        // whose state fits in registers.
        float src[kControlBlock];
        for (std::size_t i = 0; i < count; ++i) {
            // The cap below 0.5 keeps the two correction zones of `blep` apart and lets a single
            // subtraction wrap the phase.
            const float dt = std::min(0.45f, f0 * periodScale / rate);
            float v = saw(phase, dt);
            if (pulseWidth > 0.0f) {
                float shifted = phase + pulseWidth;
                if (shifted >= 1.0f) shifted -= 1.0f;
                v -= saw(shifted, dt);
            }
            if (oddPeriod) v *= 1.0f - roughness;
            src[i] = v * (1.0f - noiseShare) + noise.next() * noiseShare;
            phase += dt;
            if (phase >= 1.0f) {
                phase -= 1.0f;
                oddPeriod = !oddPeriod;
                // Drawn once per period, so the pitch changes between cycles and not inside one.
                // Despite its name the factor multiplies the frequency: 1.04 shortens the period.
                if (jitter > 0.0f) periodScale = 1.0f + jitter * noise.next();
            }
        }
        Biquad fa = formant[0], fb = formant[1], fc = formant[2], lp = lowpass;
        float* blockOut = dst + block;
        if (anyFormant) {
            for (std::size_t i = 0; i < count; ++i) {
                const float x = src[i];
                src[i] = through * x + g0 * fa.process(x) + g1 * fb.process(x) + g2 * fc.process(x);
            }
        } else if (through != 1.0f) {
            for (std::size_t i = 0; i < count; ++i) src[i] *= through;
        }
        if (useLowpass)
            for (std::size_t i = 0; i < count; ++i) src[i] = lp.process(src[i]);
        for (std::size_t i = 0; i < count; ++i) blockOut[i] += gain * (amp0 + ampStep * static_cast<float>(i)) * src[i];
        // Without this write-back the filters would lose their memory at each block edge and
        // click.
        formant = {fa, fb, fc};
        lowpass = lp;
    }
}

} // namespace game
