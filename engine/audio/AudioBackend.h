#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

/// Identifies one voice of an AudioDevice.
using VoiceId = std::uint32_t;

/// An output that plays voices: OpenAL Soft (a real device or a loopback one) or silence.
/// The AudioDevice owns the state of every voice and mirrors it here; a back end only
/// sounds it. Calls never block for long: they run inside the frame loop.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    /// A name for logs ("OpenAL Soft (<device>)", "silent", ...).
    virtual std::string name() const = 0;
    /// Makes the voice `id`; false when the output has no voice left (it then stays mute).
    virtual bool addVoice(VoiceId id) = 0;
    /// Ends the voice `id` (stopping it).
    virtual void removeVoice(VoiceId id) = 0;
    /// Sets the clip of a stopped voice (null for none).
    virtual void setClip(VoiceId id, const std::shared_ptr<const AudioClip>& clip) = 0;
    /// Repeats the clip when on.
    virtual void setLoop(VoiceId id, bool loop) = 0;
    /// Linear output gain, 0 and up.
    virtual void setGain(VoiceId id, float gain) = 0;
    /// Playback speed factor (> 0); also moves the pitch.
    virtual void setPitch(VoiceId id, float pitch) = 0;
    /// Starts the clip from its beginning, whatever the voice was doing.
    virtual void play(VoiceId id) = 0;
    /// Holds the voice where it is.
    virtual void pause(VoiceId id) = 0;
    /// Stops the voice and rewinds it.
    virtual void stop(VoiceId id) = 0;
    /// True while the voice sounds (not paused, not finished).
    virtual bool isPlaying(VoiceId id) const = 0;
    /// Playback position within the clip, in seconds.
    virtual double position(VoiceId id) const = 0;
    /// Moves a clock of the back end's own on by `seconds` of frame time (silent output only).
    virtual void advance(double seconds) { (void)seconds; }
    /// Holds the whole output (every voice where it is) or lets it go on.
    virtual void setPaused(bool paused) { (void)paused; }
};

} // namespace engine
