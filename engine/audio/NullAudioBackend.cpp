/*
 * Runs one clock per voice in a table, in place of sound. play(), pause() and stop() only flip a
 * flag and set the position; time moves in advance(), which has to be given the elapsed seconds
 * for a playing voice to progress and end. Calls for an id that is not in the table do nothing,
 * and such an id reads back as not playing at position 0.
 */
#include "engine/audio/NullAudioBackend.h"

#include <cmath>

namespace engine {

bool NullAudioBackend::addVoice(VoiceId id) {
    voices_[id] = Voice{};
    return true;
}

void NullAudioBackend::removeVoice(VoiceId id) { voices_.erase(id); }

void NullAudioBackend::setClip(VoiceId id, const std::shared_ptr<const AudioClip>& clip) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    it->second.length = clip ? clip->length() : 0.0;
    it->second.position = 0;
    it->second.playing = false;
}

void NullAudioBackend::setLoop(VoiceId id, bool loop) {
    if (auto it = voices_.find(id); it != voices_.end()) it->second.loop = loop;
}

void NullAudioBackend::setGain(VoiceId, float) {}

void NullAudioBackend::setPitch(VoiceId id, float pitch) {
    if (auto it = voices_.find(id); it != voices_.end()) it->second.pitch = pitch;
}

void NullAudioBackend::play(VoiceId id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    it->second.position = 0;
    // With no clip or an empty one the length is 0 and the voice never starts, so the fmod in
    // advance() cannot get a zero divisor.
    it->second.playing = it->second.length > 0;
}

void NullAudioBackend::pause(VoiceId id) {
    if (auto it = voices_.find(id); it != voices_.end()) it->second.playing = false;
}

void NullAudioBackend::stop(VoiceId id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    it->second.playing = false;
    it->second.position = 0;
}

bool NullAudioBackend::isPlaying(VoiceId id) const {
    auto it = voices_.find(id);
    return it != voices_.end() && it->second.playing;
}

double NullAudioBackend::position(VoiceId id) const {
    auto it = voices_.find(id);
    return it == voices_.end() ? 0.0 : it->second.position;
}

void NullAudioBackend::advance(double seconds) {
    if (seconds <= 0) return;
    for (auto& [id, v] : voices_) {
        if (!v.playing) continue;
        v.position += seconds * v.pitch;
        if (v.position < v.length) continue;
        if (v.loop) {
            // The overshoot is kept so that loops stay in time: a 2 s clip at 1.5 s, advanced 1 s
            // at pitch 1, lands on 0.5 s.
            v.position = std::fmod(v.position, v.length);
        } else {
            v.position = 0;
            v.playing = false;
        }
    }
}

} // namespace engine
