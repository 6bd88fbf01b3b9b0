/*
 * Holds a gain kept at 0 or above and a version that moves only when the clamped value differs.
 */
#include "engine/audio/AudioMixerGroup.h"

#include <algorithm>

namespace engine {

AudioMixerGroup::AudioMixerGroup(std::string name, float gain) : name_(std::move(name)), gain_(std::max(0.0f, gain)) {}

void AudioMixerGroup::setGain(float gain) {
    gain = std::max(0.0f, gain);
    if (gain == gain_) return;
    gain_ = gain;
    ++version_;
}

} // namespace engine
