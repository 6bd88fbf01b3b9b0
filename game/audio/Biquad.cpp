/*
 * Computes the coefficients of second-order band-pass, low-pass and high-pass filters from a
 * frequency, a q and a sample rate; each setter hands its raw values to set, which scales them.
 */
#include "game/audio/Biquad.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
constexpr float kPi = 3.14159265358979f;

// Keeps the centre below Nyquist, where the formulas stay stable.
float safeOmega(float freq, float sampleRate) {
    // At 48000 Hz the upper bound is 21600 Hz. The sample rate has to be at least 23 Hz, or the
    // bounds would cross.
    float f = std::clamp(freq, 10.0f, sampleRate * 0.45f);
    return 2.0f * kPi * f / sampleRate;
}
} // namespace

void Biquad::set(float b0, float b1, float b2, float a0, float a1, float a2) {
    // Dividing by a0 makes the leading feedback coefficient 1, so it need not be stored.
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = a1 / a0;
    a2_ = a2 / a0;
}

void Biquad::setBandpass(float freq, float q, float sampleRate) {
    float w = safeOmega(freq, sampleRate);
    // The floor on q keeps the division finite at q = 0.
    float alpha = std::sin(w) / (2.0f * std::max(q, 0.1f));
    set(alpha, 0.0f, -alpha, 1.0f + alpha, -2.0f * std::cos(w), 1.0f - alpha);
}

void Biquad::setLowpass(float freq, float q, float sampleRate) {
    float w = safeOmega(freq, sampleRate);
    float c = std::cos(w);
    float alpha = std::sin(w) / (2.0f * std::max(q, 0.1f));
    set((1.0f - c) / 2.0f, 1.0f - c, (1.0f - c) / 2.0f, 1.0f + alpha, -2.0f * c, 1.0f - alpha);
}

void Biquad::setHighpass(float freq, float q, float sampleRate) {
    float w = safeOmega(freq, sampleRate);
    float c = std::cos(w);
    float alpha = std::sin(w) / (2.0f * std::max(q, 0.1f));
    set((1.0f + c) / 2.0f, -(1.0f + c), (1.0f + c) / 2.0f, 1.0f + alpha, -2.0f * c, 1.0f - alpha);
}

} // namespace game
