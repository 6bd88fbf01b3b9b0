#pragma once
// Clips and measurements shared by the audio tests: square waves of a known level, so that
// what the loopback device mixes can be compared with the gain that should have applied.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace audio_test {

constexpr int kRate = 44100;

/// A mono square wave of ±level, 441 Hz (100-frame period), `seconds` long.
inline std::shared_ptr<const engine::AudioClip> squareClip(std::string name, float level, double seconds) {
    const auto frames = static_cast<std::size_t>(seconds * kRate);
    std::vector<float> s(frames);
    for (std::size_t i = 0; i < frames; ++i) s[i] = (i % 100) < 50 ? level : -level;
    return engine::AudioClip::fromFloat(std::move(name), kRate, 1, s);
}

/// Largest absolute sample from `from` on.
inline float peakOf(const std::vector<float>& samples, std::size_t from = 0) {
    float p = 0;
    for (std::size_t i = from; i < samples.size(); ++i) p = std::max(p, std::fabs(samples[i]));
    return p;
}

} // namespace audio_test
