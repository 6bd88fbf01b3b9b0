#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace game {

/// A mono float sample buffer that the sound bank's instruments draw into.
class SynthBuffer {
public:
    /// A silent buffer of the given length.
    SynthBuffer(int sampleRate, double seconds);

    /// Frames per second.
    int sampleRate() const { return sampleRate_; }
    /// Number of samples.
    std::size_t size() const { return samples_.size(); }
    /// Duration in seconds.
    double length() const { return static_cast<double>(samples_.size()) / sampleRate_; }
    /// The samples.
    std::vector<float>& samples() { return samples_; }
    const std::vector<float>& samples() const { return samples_; }
    /// Index of the sample at `seconds` (clamped to the buffer).
    std::size_t indexAt(double seconds) const;

    /// Adds `other` × gain from `atSeconds` on; with `wrap` what runs past the end comes in
    /// again at the start (for seamless loops), otherwise it is cut.
    void mix(const SynthBuffer& other, double atSeconds, float gain, bool wrap = false);
    /// Largest absolute sample.
    float peak() const;
    /// Linear fade to silence over the last `seconds`.
    void fadeOut(double seconds);
    /// Makes the buffer `seconds` of silence again (keeping its memory).
    void reset(double seconds);
    /// Cuts the buffer to `seconds`.
    void truncate(double seconds);
    /// The loudest stretch: the highest RMS level over any window of `seconds`.
    float loudestRms(double seconds) const;
    /// The buffer, multiplied by `gain`, as a mono 16-bit clip.
    std::shared_ptr<const engine::AudioClip> toClip(std::string name, float gain = 1.0f) const;

private:
    int sampleRate_;
    std::vector<float> samples_;
};

} // namespace game
