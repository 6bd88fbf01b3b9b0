#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

/// A sound in memory: 16-bit PCM frames, interleaved when there is more than one channel.
/// Clips are immutable and shared (std::shared_ptr<const AudioClip>); each output device
/// uploads a clip once, on its first use. A clip that can be made again (remakeable()) lets
/// go of its samples once a device has its own copy, and makes them again when asked.
class AudioClip {
public:
    using Make = std::function<std::shared_ptr<const AudioClip>()>;

    /// Takes the interleaved samples as they are; the sample count is cut to whole frames.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples);
    /// The clip `make` makes, able to make its samples again with it (`make` must make the
    /// same sound every time, and may run on any thread that asks for the samples).
    static std::shared_ptr<const AudioClip> remakeable(Make make);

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
    std::size_t frames() const { return frames_; }
    /// Duration in seconds.
    double length() const { return static_cast<double>(frames()) / sampleRate_; }
    /// Interleaved samples; made again first if they were let go.
    std::shared_ptr<const std::vector<std::int16_t>> samples() const;
    /// Lets go of the samples when they can be made again (an output device that keeps its
    /// own copy calls this after the upload); otherwise keeps them.
    void letGoOfSamples() const;
    /// Whether the samples are in memory now.
    bool holdsSamples() const;
    /// Largest absolute sample value, 0..1.
    float peak() const;
    /// Process-wide unique number of this clip (output devices key their uploads on it).
    std::uint64_t serial() const { return serial_; }

private:
    std::string name_;
    int sampleRate_;
    int channels_;
    std::size_t frames_ = 0;
    mutable std::mutex mutex_;
    mutable std::shared_ptr<const std::vector<std::int16_t>> samples_;
    Make make_;
    std::uint64_t serial_;
};

} // namespace engine
