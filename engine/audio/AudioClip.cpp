/*
 * Holds 16-bit sound whose sample buffer is shared by pointer and, for clips with a maker
 * function, can be dropped and rebuilt on demand. The frame count is stored apart from the buffer,
 * so length stays known while the samples are gone. One mutex per clip guards the buffer pointer,
 * which const methods may change.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {
std::atomic<std::uint64_t> nextSerial{1};
}

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples)
    : name_(std::move(name)),
      sampleRate_(std::max(1, sampleRate)),
      channels_(std::clamp(channels, 1, 2)),
      serial_(nextSerial++) {
    // Uses the clamped channel count, so a trailing partial frame is dropped: 5 stereo samples
    // become 4, giving 2 frames.
    samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(channels_));
    frames_ = samples.size() / static_cast<std::size_t>(channels_);
    samples_ = std::make_shared<const std::vector<std::int16_t>>(std::move(samples));
}

std::shared_ptr<const AudioClip> AudioClip::remakeable(Make make) {
    std::shared_ptr<const AudioClip> made = make();
    auto clip =
        std::make_shared<AudioClip>(made->name_, made->sampleRate_, made->channels_, std::vector<std::int16_t>{});
    // The constructor saw an empty vector, so the real frame count is copied here; the sample
    // buffer is shared with the made clip, not duplicated.
    clip->frames_ = made->frames_;
    clip->samples_ = made->samples();
    clip->make_ = std::move(make);
    return clip;
}

std::shared_ptr<const std::vector<std::int16_t>> AudioClip::samples() const {
    std::lock_guard lock(mutex_);
    // The lock is held while the maker runs, so threads asking together build the samples once.
    // The maker must not ask this same clip for samples, as the mutex is not recursive.
    if (!samples_) samples_ = make_()->samples();
    return samples_;
}

void AudioClip::letGoOfSamples() const {
    std::lock_guard lock(mutex_);
    // Only this clip's reference goes; a caller still holding the pointer from samples() keeps the
    // buffer alive.
    if (make_) samples_.reset();
}

bool AudioClip::holdsSamples() const {
    std::lock_guard lock(mutex_);
    return samples_ != nullptr;
}

std::shared_ptr<const AudioClip> AudioClip::fromFloat(std::string name, int sampleRate, int channels,
                                                      const std::vector<float>& samples, float gain) {
    using F4 = float __attribute__((vector_size(16)));
    using I4 = int __attribute__((vector_size(16)));
    std::vector<std::int16_t> pcm(samples.size());
    const float scale = gain * 32767.0f;
    // Rounds to nearest through a positive offset (truncation then equals floor).
    const std::size_t n = samples.size();
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        F4 v;
        std::memcpy(&v, samples.data() + i, sizeof v);
        v = v * scale;
        v = v < -32767.0f ? -32767.0f : v;
        v = v > 32767.0f ? 32767.0f : v;
        // Conversion to int truncates toward zero, so the offset keeps the value positive: -1.6
        // becomes 32766.9, then 32766, then -2.
        const I4 k = __builtin_convertvector(v + 32768.5f, I4) - 32768;
        for (int l = 0; l < 4; ++l) pcm[i + static_cast<std::size_t>(l)] = static_cast<std::int16_t>(k[l]);
    }
    // Handles the last zero to three samples with the same arithmetic as the vector loop.
    for (; i < n; ++i) {
        const float v = std::clamp(samples[i] * scale, -32767.0f, 32767.0f);
        pcm[i] = static_cast<std::int16_t>(static_cast<int>(v + 32768.5f) - 32768);
    }
    return std::make_shared<const AudioClip>(std::move(name), sampleRate, channels, std::move(pcm));
}

float AudioClip::peak() const {
    int best = 0;
    for (std::int16_t s : *samples()) best = std::max(best, std::abs(static_cast<int>(s)));
    return static_cast<float>(best) / 32767.0f;
}

} // namespace engine
