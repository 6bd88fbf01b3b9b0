#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// A sound in memory: 16-bit PCM frames, interleaved when there is more than one channel.
/// Clips are immutable and shared (std::shared_ptr<const AudioClip>); each output device
/// uploads a clip once, on its first use.
class AudioClip {
public:
    /// Takes the interleaved samples as they are; the sample count is cut to whole frames.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples);

    /// Converts float samples, multiplied by `gain`, to a clip (values beyond -1..1 are clipped).
    static std::shared_ptr<const AudioClip> fromFloat(std::string name, int sampleRate, int channels,
                                                      const std::vector<float>& samples, float gain = 1.0f);

    /// The clip's name (for logs and tools).
    const std::string& name() const { return name_; }
    /// Frames per second.
    int sampleRate() const { return sampleRate_; }
    /// 1 (mono) or 2 (stereo).
    int channels() const { return channels_; }
    /// Number of frames (samples per channel).
    std::size_t frames() const { return samples_.size() / static_cast<std::size_t>(channels_); }
    /// Duration in seconds.
    double length() const { return static_cast<double>(frames()) / sampleRate_; }
    /// Interleaved samples.
    const std::vector<std::int16_t>& samples() const { return samples_; }
    /// Largest absolute sample value, 0..1.
    float peak() const;
    /// Process-wide unique number of this clip (output devices key their uploads on it).
    std::uint64_t serial() const { return serial_; }

private:
    std::string name_;
    int sampleRate_;
    int channels_;
    std::vector<std::int16_t> samples_;
    std::uint64_t serial_;
};

} // namespace engine
