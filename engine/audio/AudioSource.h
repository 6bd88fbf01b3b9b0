#pragma once
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Behaviour.h"

namespace engine {

class AudioDevice;

/// An audio player on a game object: one clip, played from its start, paused or stopped,
/// with its own volume and pitch, optionally looping and routed through a mixer group.
/// It sounds through the engine's AudioDevice service; a copy is a new player with the same
/// settings. Disabling the player (or hiding its object) stops it.
class AudioSource final : public Behaviour {
    GM_COMPONENT(AudioSource)
public:
    AudioSource() = default;
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    /// The clip played (null for none).
    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    /// Sets the clip; a sounding player stops.
    void setClip(std::shared_ptr<const AudioClip> clip);
    /// Whether the clip repeats.
    bool loop() const { return loop_; }
    void setLoop(bool loop);
    /// Volume, 0 to 1 (values outside are clamped).
    float volume() const { return volume_; }
    void setVolume(float volume);
    /// Speed and pitch factor (1 plays the clip as it is; clamped to 0..8).
    float pitch() const { return pitch_; }
    void setPitch(float pitch);
    /// The mixer group whose gain applies on top of the volume (null for none).
    const std::shared_ptr<AudioMixerGroup>& outputAudioMixerGroup() const { return group_; }
    void setOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group);

    /// Plays the clip from its beginning, restarting it if it is sounding. A disabled player
    /// (or one on a hidden object) does not play.
    void play();
    /// Holds the clip where it is (play() starts it again from the beginning).
    void pause();
    /// Stops and rewinds.
    void stop();
    /// True while the clip sounds (not paused, not finished).
    bool isPlaying() const;
    /// Playback position within the clip, seconds.
    double time() const;

protected:
    void onDisable() override;
    void onDestroy() override;

private:
    /// The voice of this player, made on first use.
    VoiceId voice();
    void release();

    std::shared_ptr<const AudioClip> clip_;
    std::shared_ptr<AudioMixerGroup> group_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    AudioDevice* device_ = nullptr;
    VoiceId voice_ = 0;
};

} // namespace engine
