#pragma once
#include <unordered_map>

#include "engine/audio/AudioBackend.h"

namespace engine {

/// The output used when no sound device can be opened: plays nothing, but keeps each
/// voice's clock on frame time, so a voice reports playing for as long as its clip would
/// sound (clip length / pitch) and a looping one plays on.
class NullAudioBackend final : public AudioBackend {
public:
    std::string name() const override { return "silent"; }
    bool addVoice(VoiceId id) override;
    void removeVoice(VoiceId id) override;
    void setClip(VoiceId id, const std::shared_ptr<const AudioClip>& clip) override;
    void setLoop(VoiceId id, bool loop) override;
    void setGain(VoiceId id, float gain) override;
    void setPitch(VoiceId id, float pitch) override;
    void play(VoiceId id) override;
    void pause(VoiceId id) override;
    void stop(VoiceId id) override;
    bool isPlaying(VoiceId id) const override;
    double position(VoiceId id) const override;
    void advance(double seconds) override;

private:
    struct Voice {
        double length = 0;
        double position = 0;
        float pitch = 1;
        bool loop = false;
        bool playing = false;
    };
    std::unordered_map<VoiceId, Voice> voices_;
};

} // namespace engine
