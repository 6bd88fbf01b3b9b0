/*
 * Keeps a player's settings and mirrors them to a voice on the engine's AudioDevice. The voice is
 * made by voice() on first need and given up by release(); until then the settings live only here.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

// Copies the settings but not the device or voice, so two players never command or destroy the
// same voice.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other),
      clip_(other.clip_),
      group_(other.group_),
      volume_(other.volume_),
      pitch_(other.pitch_),
      loop_(other.loop_) {}

AudioSource::~AudioSource() { release(); }

// Returns 0 when there is no current engine; callers test for that before touching device_. A new
// voice receives all stored settings at once, including those set while no engine existed.
VoiceId AudioSource::voice() {
    if (voice_) return voice_;
    Engine* engine = Engine::tryCurrent();
    if (!engine) return 0;
    device_ = &engine->service<AudioDevice>();
    voice_ = device_->createVoice();
    device_->setClip(voice_, clip_);
    device_->setLoop(voice_, loop_);
    device_->setVolume(voice_, volume_);
    device_->setPitch(voice_, pitch_);
    device_->setGroup(voice_, group_);
    return voice_;
}

// Clearing both members makes a second call harmless, as when the destructor follows onDestroy().
void AudioSource::release() {
    if (device_ && voice_) device_->destroyVoice(voice_);
    device_ = nullptr;
    voice_ = 0;
}

void AudioSource::setClip(std::shared_ptr<const AudioClip> clip) {
    // Stored before voice() is called, so the value survives even if no voice can be made yet.
    clip_ = std::move(clip);
    if (VoiceId v = voice()) device_->setClip(v, clip_);
}

void AudioSource::setLoop(bool loop) {
    loop_ = loop;
    if (VoiceId v = voice()) device_->setLoop(v, loop_);
}

void AudioSource::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (VoiceId v = voice()) device_->setVolume(v, volume_);
}

void AudioSource::setPitch(float pitch) {
    pitch_ = std::clamp(pitch, 0.0f, 8.0f);
    if (VoiceId v = voice()) device_->setPitch(v, pitch_);
}

void AudioSource::setOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) {
    group_ = std::move(group);
    if (VoiceId v = voice()) device_->setGroup(v, group_);
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) {
        Log::warning("AudioSource: a disabled player cannot play");
        return;
    }
    if (VoiceId v = voice()) device_->play(v);
}

void AudioSource::pause() {
    if (VoiceId v = voice()) device_->pause(v);
}

// Unlike play(), does not create a voice, since one that was never made has nothing to stop.
void AudioSource::stop() {
    if (device_ && voice_) device_->stop(voice_);
}

bool AudioSource::isPlaying() const { return device_ && voice_ && device_->isPlaying(voice_); }

double AudioSource::time() const { return device_ && voice_ ? device_->position(voice_) : 0.0; }

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() { release(); }

} // namespace engine
