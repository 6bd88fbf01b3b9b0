/*
 * Adds pitched sound to a buffer in two ways: fixed-frequency partials that decay exponentially,
 * and a single tone whose pitch and loudness follow curves. swell() only appends partials to a
 * list, which addPartials() then draws in groups of up to four through addBlock(). Gliding tones
 * instead read a shared sine table at a running phase. Both drawing paths clamp to the buffer and
 * add to its contents, so sounds can be layered in one buffer.
 */
#include "game/audio/Tone.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace game {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kTableSize = 4096;

// The extra last entry repeats the start of the cycle, so interpolation from entry 4095 can read
// entry 4096 without wrapping.
const std::array<float, kTableSize + 1>& sineTable() {
    static const auto table = [] {
        std::array<float, kTableSize + 1> t{};
        for (int i = 0; i <= kTableSize; ++i) t[i] = static_cast<float>(std::sin(kTwoPi * i / kTableSize));
        return t;
    }();
    return table;
}

// A partial is the recurrence z <- z * c (c a damped rotation), read out as Im(z). Four
// consecutive samples are kept in the four lanes of a vector and stepped by c^4, so the
// loop has no reduction and runs as vector code; up to four partials share one pass.
// Single precision keeps the amplitude within about 1 % over the longest note of the bank.
using Lanes = float __attribute__((vector_size(16)));

// Adds n samples of P partials, with P fixed at compile time so that the inner loop can be
// unrolled.
template <std::size_t P>
void addBlock(float* out, std::size_t n, const Tone::Partial* p, double rate) {
    Lanes zr[P], zi[P];
    float cr[P], ci[P];
    for (std::size_t k = 0; k < P; ++k) {
        // The factor per sample that gives e^-1 after `decay` seconds. The lower bound keeps a
        // zero decay from dividing by zero.
        const double r = std::exp(-1.0 / (std::max(p[k].decay, 1e-4) * rate));
        const double w = kTwoPi * p[k].freq / rate;
        // Lane l starts at sample l, which is why one step of four samples later moves the lanes
        // together.
        for (int l = 0; l < 4; ++l) {
            const double mag = p[k].amp * std::pow(r, l);
            zr[k][l] = static_cast<float>(mag * std::cos(p[k].phase + w * l));
            zi[k][l] = static_cast<float>(mag * std::sin(p[k].phase + w * l));
        }
        const double r4 = std::pow(r, 4);
        cr[k] = static_cast<float>(r4 * std::cos(4.0 * w));
        ci[k] = static_cast<float>(r4 * std::sin(4.0 * w));
    }
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        Lanes acc;
        std::memcpy(&acc, out + i, sizeof acc);
#pragma GCC unroll 4
        for (std::size_t k = 0; k < P; ++k) {
            // Read before stepping, so the first block uses the starting values.
            acc += zi[k];
            const Lanes nr = zr[k] * cr[k] - zi[k] * ci[k];
            const Lanes ni = zr[k] * ci[k] + zi[k] * cr[k];
            zr[k] = nr;
            zi[k] = ni;
        }
        std::memcpy(out + i, &acc, sizeof acc);
    }
    // The lanes have already been stepped to sample i, so the last one to three samples are read
    // straight from them.
    for (std::size_t l = 0; i + l < n; ++l)
        for (std::size_t k = 0; k < P; ++k) out[i + l] += zi[k][l];
}

} // namespace

void Tone::addPartials(SynthBuffer& out, double start, std::span<const Partial> partials, double length) {
    if (partials.empty()) return;
    // A negative length asks for the partials' own duration: a longest decay of 0.6 s gives 5.58
    // s, which is then cut at the end of the buffer. Sound stopped early ends abruptly, so callers
    // fade it.
    if (length < 0) {
        length = 0;
        for (const Partial& p : partials) length = std::max(length, p.decay * 9.3); // e^-9.3 ~ -80 dB
    }
    std::size_t from = out.indexAt(start);
    std::size_t to = out.indexAt(start + length);
    if (to <= from) return;
    const double rate = out.sampleRate();
    // Skip partials above Nyquist: they would fold back as noise.
    std::vector<Partial> audible;
    audible.reserve(partials.size());
    for (const Partial& p : partials)
        if (p.freq < rate * 0.48 && p.amp != 0.0f) audible.push_back(p);
    float* dst = out.samples().data() + from;
    const std::size_t n = to - from;
    for (std::size_t i = 0; i < audible.size(); i += 4) {
        const Partial* group = audible.data() + i;
        // Six partials, for example, run as a group of four and a group of two.
        switch (std::min<std::size_t>(4, audible.size() - i)) {
            case 1: addBlock<1>(dst, n, group, rate); break;
            case 2: addBlock<2>(dst, n, group, rate); break;
            case 3: addBlock<3>(dst, n, group, rate); break;
            default: addBlock<4>(dst, n, group, rate); break;
        }
    }
}

void Tone::swell(std::vector<Partial>& into, double freq, float amp, double attack, double decay, double phase) {
    // amp·k·(e^(-t/decay) - e^(-t/fast)): rises over about `attack`, then decays.
    decay = std::max(decay, 2.0 * attack);
    // This is shorter than both `attack` and `decay`, so the divisor below stays positive.
    // `attack` must be above zero.
    double fast = 1.0 / (1.0 / attack + 1.0 / decay);
    // The time at which the difference of the two exponentials is greatest; dividing by its height
    // there makes the peak equal `amp`. With attack 1 and decay 2, `fast` is 0.667, the peak comes
    // at 1.10 s with height 0.385, and k is 2.6 times `amp`.
    double peakT = std::log(decay / fast) * decay * fast / (decay - fast);
    double peak = std::exp(-peakT / decay) - std::exp(-peakT / fast);
    float k = static_cast<float>(amp / peak);
    into.push_back({freq, k, decay, phase});
    // Same frequency and phase with opposite sign: the pair cancels at the first sample and so
    // starts from silence.
    into.push_back({freq, -k, fast, phase});
}

void Tone::addGlide(SynthBuffer& out, double start, double length, const Curve& freq, const Curve& amp, float second,
                    float third) {
    std::size_t from = out.indexAt(start);
    std::size_t to = out.indexAt(start + length);
    if (to <= from) return;
    const double rate = out.sampleRate();
    const double nyquist = rate * 0.48;
    constexpr std::size_t kBlock = 32;
    float* dst = out.samples().data() + from;
    const std::size_t n = to - from;
    // Counted in turns and carried across blocks, so a change of frequency never makes the wave
    // jump.
    double phase = 0;
    for (std::size_t block = 0; block < n; block += kBlock) {
        const std::size_t count = std::min(kBlock, n - block);
        const float t0 = static_cast<float>(block / rate);
        const float t1 = static_cast<float>((block + count) / rate);
        // The curves are read only at block edges, in seconds from the start of the glide, and
        // interpolated between them. Each block begins with the values the previous one was
        // heading for.
        const double f0 = freq.at(t0), f1 = freq.at(t1);
        const float a0 = amp.at(t0), a1 = amp.at(t1);
        // A harmonic is left out while it would lie above the limit; at 44100 Hz the second goes
        // once the tone reaches 10584 Hz.
        const float k2 = 2.0 * f1 < nyquist ? second : 0.0f;
        const float k3 = 3.0 * f1 < nyquist ? third : 0.0f;
        for (std::size_t i = 0; i < count; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(count);
            float v = sine(phase);
            if (k2 != 0.0f) v += k2 * sine(2.0 * phase);
            if (k3 != 0.0f) v += k3 * sine(3.0 * phase);
            dst[block + i] += (a0 + (a1 - a0) * u) * v;
            phase += (f0 + (f1 - f0) * u) / rate;
            // Removing a whole turn also removes whole turns from the second and third harmonics,
            // so they stay continuous.
            if (phase >= 1.0) phase -= 1.0;
        }
    }
}

float Tone::sine(double turns) {
    const auto& t = sineTable();
    double whole = static_cast<double>(static_cast<long long>(turns));
    // Truncation rounds towards zero, so negatives need this step: -0.25 gives 0, then -1, leaving
    // 0.75 of a turn.
    if (whole > turns) whole -= 1.0; // floor, without a library call
    double x = (turns - whole) * kTableSize;
    int i = static_cast<int>(x);
    float frac = static_cast<float>(x - i);
    return t[i] + frac * (t[i + 1] - t[i]);
}

// Note 69 is 440 Hz and twelve steps double it, so 60 gives about 261.6 Hz. Fractional notes work
// too.
double Tone::midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

} // namespace game
