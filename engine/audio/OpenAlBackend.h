#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

/// Output through OpenAL Soft: one OpenAL source per voice, one buffer per clip (uploaded
/// on the clip's first use and freed once the clip is gone). Either the system's default
/// device or a loopback device (ALC_SOFT_loopback) that mixes only when render() is called,
/// which makes its output exact and deterministic for tests and for writing files.
class OpenAlBackend final : public AudioBackend {
public:
    /// Opens the system's default output; null (and `error` set) when there is none.
    static std::unique_ptr<OpenAlBackend> openDevice(std::string* error = nullptr);
    /// Silences the sound system's own messages (the first device opened does it too). It
    /// sets the environment and loads a library: call it before other threads start.
    static void quietSystemLogs();
    /// Opens a loopback device mixing float frames of `channels` (1 or 2) at `sampleRate`.
    static std::unique_ptr<OpenAlBackend> openLoopback(int sampleRate, int channels, std::string* error = nullptr);
    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    /// True for a loopback device.
    bool isLoopback() const;
    /// Output frames per second.
    int sampleRate() const;
    /// Output channels of a loopback device (1 or 2).
    int channels() const;
    /// Mixes the next `frames` frames into `out` (frames × channels floats); loopback only.
    void render(float* out, int frames);

    std::string name() const override;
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
    void setPaused(bool paused) override;

private:
    struct Impl;
    explicit OpenAlBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
