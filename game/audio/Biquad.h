#pragma once

namespace game {

/// A second-order filter section (the audio-EQ cookbook forms), run one sample at a time.
class Biquad {
public:
    /// Band-pass with 0 dB gain at `freq`; `q` sets the width.
    void setBandpass(float freq, float q, float sampleRate);
    /// Low-pass at `freq` with resonance `q` (0.707 for none).
    void setLowpass(float freq, float q, float sampleRate);
    /// High-pass at `freq` with resonance `q`.
    void setHighpass(float freq, float q, float sampleRate);
    /// Filters one sample.
    float process(float x) {
        float y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }
    /// Clears the filter's memory.
    void reset() { z1_ = z2_ = 0; }

private:
    void set(float b0, float b1, float b2, float a0, float a1, float a2);
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float z1_ = 0, z2_ = 0;
};

} // namespace game
