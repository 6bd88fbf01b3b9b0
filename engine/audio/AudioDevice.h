#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/FrameHook.h"

namespace engine {

class OpenAlBackend;

/// The engine's sound output: a set of voices (one per audio player) and the back end that
/// sounds them. It keeps every voice's state itself, so the output can be replaced at any
/// time (for example by a loopback device in a test) and the voices carry over, stopped.
///
/// The system's default device is opened on first use; when none can be opened the device
/// goes silent, says so once in the log, and voices keep their clocks on frame time.
///
/// Made as an engine service (Engine::current().service<AudioDevice>()), it runs update()
/// at the end of every frame by itself; made on its own (tools, tests) it is driven by hand.
class AudioDevice final : public FrameHook {
public:
    AudioDevice();
    ~AudioDevice() override;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// Opens the system's default output (falls back to silence); true when a device opened.
    /// Takes the output opened ahead, when there is one.
    bool openDefault();
    /// Starts opening the system's default output on a thread of its own, for the first
    /// device that opens the default one: a game calls it first thing, before its other
    /// threads, so that its first scene does not wait for the sound system to start.
    static void openDefaultAhead();
    /// Waits for that opening and closes the output it opened if no device took it, so that
    /// neither its thread nor its device outlives the program's main().
    static void closeAhead();
    /// Names the sound the program plays for the system's mixer (its volume control lists the
    /// game with its name and icon, as a game's sound): call before any output opens. What
    /// the player set in the environment is kept.
    static void labelStreams(const std::string& appName, const std::string& iconName);
    /// Switches to an OpenAL loopback device (mixing only in render()); false if unavailable.
    bool openLoopback(int sampleRate = 44100, int channels = 1);
    /// Switches to the silent output.
    void openSilent();
    /// Name of the current output, opening the default one if none is open yet.
    std::string outputName();
    /// True when the output plays nothing (no device).
    bool isSilent();

    /// Makes a voice: no clip, volume 1, pitch 1, not looping, no group.
    VoiceId createVoice();
    /// Ends a voice; unknown ids are ignored, as by every call below.
    void destroyVoice(VoiceId id);
    /// Sets the clip (stops the voice).
    void setClip(VoiceId id, std::shared_ptr<const AudioClip> clip);
    /// Repeats the clip when on.
    void setLoop(VoiceId id, bool loop);
    /// Player volume, clamped to 0..1; the output gain is volume × the group's gain.
    void setVolume(VoiceId id, float volume);
    /// Speed and pitch factor, clamped to 0..8 (1 plays the clip as it is).
    void setPitch(VoiceId id, float pitch);
    /// Routes the voice through a mixer group (null for none).
    void setGroup(VoiceId id, std::shared_ptr<AudioMixerGroup> group);
    /// Plays the clip from its beginning (restarting a voice that is sounding).
    void play(VoiceId id);
    /// Holds the voice where it is.
    void pause(VoiceId id);
    /// Stops and rewinds the voice.
    void stop(VoiceId id);
    /// True while the voice sounds.
    bool isPlaying(VoiceId id) const;
    /// Playback position within the clip, seconds.
    double position(VoiceId id) const;
    /// Holds every voice where it is while the game is in the background (when the player
    /// chose so), and lets them go on after.
    void setOutputPaused(bool paused);
    bool outputPaused() const { return paused_; }
    /// Number of live voices.
    std::size_t voiceCount() const { return voices_.size(); }

    /// Once per frame: applies changed mixer-group gains and moves the silent clock on.
    void update(double deltaSeconds);
    /// The engine's end of frame: update() with the frame's time step.
    void onFrameEnd() override;
    /// Loopback only: mixes the next `frames` frames (interleaved floats); empty otherwise.
    std::vector<float> render(int frames);
    /// Loopback only: output frames per second (0 otherwise).
    int loopbackRate() const;

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        std::shared_ptr<AudioMixerGroup> group;
        std::uint32_t groupVersion = 0;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
    };

    AudioBackend& output();
    void replaceOutput(std::unique_ptr<AudioBackend> backend, OpenAlBackend* loopback);
    void addToOutput(VoiceId id, const Voice& v);
    float gainOf(const Voice& v) const;
    Voice* find(VoiceId id);

    std::unique_ptr<AudioBackend> backend_;
    OpenAlBackend* loopback_ = nullptr;
    std::unordered_map<VoiceId, Voice> voices_;
    VoiceId nextId_ = 1;
    bool hooked_ = false;
    bool paused_ = false;
};

} // namespace engine
