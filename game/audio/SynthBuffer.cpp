/*
 * Stores mono samples and provides the editing and measuring steps that the synthesisers share.
 * Times are given in seconds and converted to sample positions here. Drawing code adds into the
 * samples, after which peak() and loudestRms() supply the figures from which a caller chooses the
 * gain for toClip(). The two busiest loops work on four samples at a time and finish the remainder
 * singly.
 */
#include "game/audio/SynthBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace game {

namespace {

using Lanes = float __attribute__((vector_size(16)));

// Values go through memcpy because mix() may start at any sample, so the pointers need not have
// the alignment of the vector type.
void addScaled(float* dst, const float* src, std::size_t n, float gain) {
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        Lanes d, s;
        std::memcpy(&d, dst + i, sizeof d);
        std::memcpy(&s, src + i, sizeof s);
        d += gain * s;
        std::memcpy(dst + i, &d, sizeof d);
    }
    for (; i < n; ++i) dst[i] += gain * src[i];
}

} // namespace

SynthBuffer::SynthBuffer(int sampleRate, double seconds)
    : sampleRate_(sampleRate),
      samples_(static_cast<std::size_t>(std::max(0.0, std::ceil(seconds * sampleRate))), 0.0f) {}

// A time past the end returns size(), which serves as a loop limit but is not a valid sample
// index.
std::size_t SynthBuffer::indexAt(double seconds) const {
    double i = std::round(seconds * sampleRate_);
    if (i <= 0) return 0;
    return std::min(samples_.size(), static_cast<std::size_t>(i));
}

void SynthBuffer::mix(const SynthBuffer& other, double atSeconds, float gain, bool wrap) {
    const std::size_t n = samples_.size();
    if (n == 0) return;
    // Not clamped with indexAt(), since wrapping needs the true position past the end. Negative
    // times start at 0.
    std::size_t at = static_cast<std::size_t>(std::max(0.0, std::round(atSeconds * sampleRate_)));
    const float* src = other.samples_.data();
    std::size_t remaining = other.samples_.size();
    if (wrap) at %= n;
    // With 100 samples, a start at 90 and a source of 25, the first pass adds 10 samples and, when
    // wrapping, the second adds 15 from index 0. A source longer than the buffer goes round again.
    while (remaining > 0 && at < n) {
        std::size_t count = std::min(remaining, n - at);
        addScaled(samples_.data() + at, src, count, gain);
        src += count;
        remaining -= count;
        at = wrap ? 0 : n;
    }
}

float SynthBuffer::peak() const {
    // Tracking highest and lowest values from zero avoids taking absolute values in the loop, and
    // gives 0 for an empty buffer.
    Lanes hi = {0, 0, 0, 0}, lo = {0, 0, 0, 0};
    const std::size_t n = samples_.size();
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        Lanes v;
        std::memcpy(&v, samples_.data() + i, sizeof v);
        hi = v > hi ? v : hi;
        lo = v < lo ? v : lo;
    }
    float p = 0;
    for (int l = 0; l < 4; ++l) p = std::max({p, hi[l], -lo[l]});
    for (; i < n; ++i) p = std::max(p, std::fabs(samples_[i]));
    return p;
}

void SynthBuffer::fadeOut(double seconds) {
    std::size_t n = std::min(samples_.size(), static_cast<std::size_t>(seconds * sampleRate_));
    if (n == 0) return;
    float* s = samples_.data() + (samples_.size() - n);
    const float step = 1.0f / static_cast<float>(n);
    // For n = 4 the factors are 0.75, 0.5, 0.25 and 0, so the final sample is silent.
    for (std::size_t i = 0; i < n; ++i) s[i] *= 1.0f - static_cast<float>(i + 1) * step;
}

void SynthBuffer::reset(double seconds) {
    samples_.assign(static_cast<std::size_t>(std::max(0.0, std::ceil(seconds * sampleRate_))), 0.0f);
}

// Since indexAt() clamps to the current size, this can shorten the buffer but not extend it.
void SynthBuffer::truncate(double seconds) { samples_.resize(indexAt(seconds)); }

float SynthBuffer::loudestRms(double seconds) const {
    const std::size_t window = std::max<std::size_t>(1, static_cast<std::size_t>(seconds * sampleRate_));
    double sum = 0, best = 0;
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        // A running sum adds the new square and drops the one leaving the window, so the cost does
        // not grow with the window length. Doubles keep the rounding left by the subtractions
        // small.
        sum += static_cast<double>(samples_[i]) * samples_[i];
        if (i >= window) sum -= static_cast<double>(samples_[i - window]) * samples_[i - window];
        best = std::max(best, sum);
    }
    // A buffer shorter than the window is averaged over its own length, and an empty one is
    // divided by 1.
    return static_cast<float>(std::sqrt(
        std::max(0.0, best) / static_cast<double>(std::min(window, std::max<std::size_t>(1, samples_.size())))));
}

std::shared_ptr<const engine::AudioClip> SynthBuffer::toClip(std::string name, float gain) const {
    return engine::AudioClip::fromFloat(std::move(name), sampleRate_, 1, samples_, gain);
}

} // namespace game
