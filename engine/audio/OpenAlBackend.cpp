/*
 * Plays voices through OpenAL with one source per voice id and one buffer per clip serial, both
 * kept in Impl. openDevice() and openLoopback() fill an Impl step by step and wrap it in a backend
 * only once device and context stand. A voice enters through addVoice(), is given a buffer by
 * setClip(), and only then does play() have an effect. Voice calls with an unknown id change
 * nothing; the queries answer not playing and 0 seconds.
 */
#include "engine/audio/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <dlfcn.h>

#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

#ifndef __EMSCRIPTEN__
// ALSA prints its own errors to stderr while OpenAL Soft probes for a device; a machine
// with no sound card is normal for this game, so those lines are dropped.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

// Has to run before a device is opened, since the probing for devices is what prints the messages.
// Both open functions call it first; the once flag makes repeated calls cost nothing.
void quietSystemAudioLogs() {
    static std::once_flag once;
    std::call_once(once, [] {
        setenv("ALSOFT_LOGLEVEL", "0", 0); // a developer's own setting wins
#ifndef __EMSCRIPTEN__ // a page's sound is the browser's: no ALSA under it
        // Looked up at run time, so the program has no link dependency on ALSA and a machine
        // without the library skips this step.
        if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL)) {
            using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
            using SetHandler = int (*)(Handler);
            if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(quietAlsa);
            // Kept loaded: OpenAL Soft shares this instance of the library.
        }
#endif
    });
}

// Reading the error also clears it, so call this once per failure. A null device is accepted and
// is used when opening the device itself failed.
std::string alcErrorText(ALCdevice* device) {
    ALCenum e = alcGetError(device);
    const ALCchar* s = alcGetString(device, e);
    return s ? s : "unknown error";
}

} // namespace

// Owns the device, the context and the OpenAL objects made in it. It may be destroyed half built:
// a factory that fails just returns, and the destructor takes down whatever exists by then.
struct OpenAlBackend::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    int sampleRate = 0;
    int channels = 2;
    std::string deviceName;
    // Set for loopback devices only; render() tests the loopback flag before calling it.
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;

    struct Voice {
        ALuint source = 0;
        // Serial of the clip whose buffer is attached, 0 for none. play() relies on it to skip
        // voices without sound data.
        std::uint64_t clipSerial = 0;
    };
    std::unordered_map<VoiceId, Voice> voices;

    // The weak pointer lets the cache notice that a clip is gone without keeping it alive.
    struct Buffer {
        ALuint id = 0;
        std::weak_ptr<const AudioClip> clip;
    };
    std::unordered_map<std::uint64_t, Buffer> buffers;

    // OpenAL calls act on the current context, which the whole process shares, so another backend
    // may have switched it. Each method calls this before it touches sources, buffers or the
    // listener.
    void makeCurrent() const {
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    // The record is const because the setters change state inside the OpenAL source, not here. The
    // pointer must not be kept across addVoice() or removeVoice() of the same voice.
    const Voice* voice(VoiceId id) const {
        auto it = voices.find(id);
        return it == voices.end() ? nullptr : &it->second;
    }

    // Frees the buffers of clips that no longer exist (no source can hold them: a voice
    // keeps its clip alive through the AudioDevice).
    void dropUnusedBuffers() {
        for (auto it = buffers.begin(); it != buffers.end();) {
            if (it->second.clip.expired()) {
                alDeleteBuffers(1, &it->second.id);
                // Erasing invalidates the iterator, so the loop continues from the one erase()
                // returns.
                it = buffers.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Returns the clip's cached buffer or uploads a new one; 0 means that OpenAL refused, and
    // nothing is cached, so a later setClip() tries again. Cleaning up happens only on a cache
    // miss, just before more memory is taken.
    ALuint bufferFor(const std::shared_ptr<const AudioClip>& clip) {
        if (auto it = buffers.find(clip->serial()); it != buffers.end()) return it->second.id;
        dropUnusedBuffers();
        // Clears any earlier error, including one from the clean-up above, so that the check below
        // speaks of alGenBuffers alone.
        alGetError();
        ALuint id = 0;
        alGenBuffers(1, &id);
        if (alGetError() != AL_NO_ERROR) return 0;
        const auto pcm = clip->samples();
        ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        // The size is in bytes and the samples count all channels: one second of stereo at 44100
        // Hz is 88200 samples, 176400 bytes.
        alBufferData(id, format, pcm->data(), static_cast<ALsizei>(pcm->size() * sizeof(std::int16_t)),
                     clip->sampleRate());
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &id);
            return 0;
        }
        buffers[clip->serial()] = Buffer{id, clip};
        // OpenAL keeps its own copy: ours goes when the clip can make it again.
        clip->letGoOfSamples();
        return id;
    }

    // The order matters: a buffer cannot be deleted while a source uses it, a context should not
    // be current when destroyed, and a device closes only after its contexts are gone.
    ~Impl() {
        if (context) {
            makeCurrent();
            for (auto& [id, v] : voices) {
                alSourceStop(v.source);
                alDeleteSources(1, &v.source);
            }
            for (auto& [serial, b] : buffers) alDeleteBuffers(1, &b.id);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }
};

void OpenAlBackend::quietSystemLogs() { quietSystemAudioLogs(); }

OpenAlBackend::OpenAlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here rather than in the header because deleting Impl needs its full definition.
OpenAlBackend::~OpenAlBackend() = default;

std::unique_ptr<OpenAlBackend> OpenAlBackend::openDevice(std::string* error) {
    quietSystemAudioLogs();
    auto impl = std::make_unique<Impl>();
    impl->device = alcOpenDevice(nullptr);
    if (!impl->device) {
        if (error) *error = "no OpenAL output device could be opened";
        return nullptr;
    }
    impl->context = alcCreateContext(impl->device, nullptr);
    if (!impl->context || !alcMakeContextCurrent(impl->context)) {
        if (error) *error = "OpenAL context: " + alcErrorText(impl->device);
        return nullptr;
    }
    const ALCchar* name = alcGetString(impl->device, ALC_DEVICE_SPECIFIER);
    impl->deviceName = name ? name : "default";
    ALCint rate = 0;
    // The device picks its own rate here, so it is asked for rather than assumed.
    alcGetIntegerv(impl->device, ALC_FREQUENCY, 1, &rate);
    impl->sampleRate = rate;
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(impl)));
}

std::unique_ptr<OpenAlBackend> OpenAlBackend::openLoopback(int sampleRate, int channels, std::string* error) {
    quietSystemAudioLogs();
    auto fail = [&](const std::string& why) -> std::unique_ptr<OpenAlBackend> {
        if (error) *error = why;
        return nullptr;
    };
    // Asked with a null device because the extension's functions are what open the loopback device
    // in the first place.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return fail("ALC_SOFT_loopback is not available");
    auto openLoop =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto isSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoop || !isSupported || !render) return fail("ALC_SOFT_loopback entry points are missing");

    auto impl = std::make_unique<Impl>();
    impl->loopback = true;
    impl->renderSamples = render;
    impl->sampleRate = sampleRate;
    // Anything but 1 becomes stereo: a request for 6 gives 2. Callers sizing a render buffer
    // should read channels() back.
    impl->channels = channels == 1 ? 1 : 2;
    impl->deviceName = "loopback";
    impl->device = openLoop(nullptr);
    if (!impl->device) return fail("loopback device: " + alcErrorText(nullptr));
    ALCenum layout = impl->channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT;
    if (!isSupported(impl->device, sampleRate, layout, ALC_FLOAT_SOFT))
        return fail("loopback format is not supported: " + std::to_string(sampleRate) + " Hz");
    // Key and value pairs ended by 0. HRTF is turned off because its headphone filtering would
    // alter the mixed samples.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                            layout,
                            ALC_FORMAT_TYPE_SOFT,
                            ALC_FLOAT_SOFT,
                            ALC_FREQUENCY,
                            sampleRate,
                            ALC_HRTF_SOFT,
                            ALC_FALSE,
                            0};
    impl->context = alcCreateContext(impl->device, attrs);
    if (!impl->context || !alcMakeContextCurrent(impl->context))
        return fail("loopback context: " + alcErrorText(impl->device));
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(impl)));
}

bool OpenAlBackend::isLoopback() const { return impl_->loopback; }
int OpenAlBackend::sampleRate() const { return impl_->sampleRate; }
int OpenAlBackend::channels() const { return impl_->channels; }

// Each call moves the voices on by the time rendered: 480 frames at 48000 Hz are 10 ms. On a
// system device, or with no frames asked for, the buffer is left untouched.
void OpenAlBackend::render(float* out, int frames) {
    if (!impl_->loopback || frames <= 0) return;
    impl_->makeCurrent();
    impl_->renderSamples(impl_->device, out, frames);
}

std::string OpenAlBackend::name() const { return "OpenAL Soft (" + impl_->deviceName + ")"; }

// False means that OpenAL had no source to give; the id is then not recorded, and later calls with
// it do nothing.
bool OpenAlBackend::addVoice(VoiceId id) {
    impl_->makeCurrent();
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return false;
    // Interface sounds and music: no positions, no distance fall-off.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    // Being relative to the listener, a zero position keeps the source at the listener wherever
    // that is.
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    impl_->voices[id] = Impl::Voice{source, 0};
    return true;
}

void OpenAlBackend::removeVoice(VoiceId id) {
    auto it = impl_->voices.find(id);
    if (it == impl_->voices.end()) return;
    impl_->makeCurrent();
    alSourceStop(it->second.source);
    alDeleteSources(1, &it->second.source);
    impl_->voices.erase(it);
}

// Leaves the voice stopped in every case. With a null or empty clip, or a failed upload, it has no
// buffer and play() ignores it.
void OpenAlBackend::setClip(VoiceId id, const std::shared_ptr<const AudioClip>& clip) {
    auto it = impl_->voices.find(id);
    if (it == impl_->voices.end()) return;
    impl_->makeCurrent();
    ALuint source = it->second.source;
    // OpenAL rejects a buffer change on a playing or paused source, so stopping comes first.
    // Detaching also frees the old buffer for deletion, which bufferFor() may do below.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    it->second.clipSerial = 0;
    if (!clip || clip->frames() == 0) return;
    if (ALuint buffer = impl_->bufferFor(clip)) {
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        it->second.clipSerial = clip->serial();
    }
}

void OpenAlBackend::setLoop(VoiceId id, bool loop) {
    if (auto v = impl_->voice(id)) {
        impl_->makeCurrent();
        alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
}

void OpenAlBackend::setGain(VoiceId id, float gain) {
    if (auto v = impl_->voice(id)) {
        impl_->makeCurrent();
        alSourcef(v->source, AL_GAIN, gain);
    }
}

void OpenAlBackend::setPitch(VoiceId id, float pitch) {
    if (auto v = impl_->voice(id)) {
        impl_->makeCurrent();
        alSourcef(v->source, AL_PITCH, pitch);
    }
}

void OpenAlBackend::play(VoiceId id) {
    if (auto v = impl_->voice(id); v && v->clipSerial) {
        impl_->makeCurrent();
        // Playing a paused source would resume it where it was held; rewinding first makes every
        // play start at the beginning.
        alSourceRewind(v->source);
        alSourcePlay(v->source);
    }
}

// Pausing the device holds every voice at its position. In the fallback only the listener's gain
// drops to 0, so voices run on unheard and a short clip may end during the pause.
void OpenAlBackend::setPaused(bool paused) {
    // The device stops mixing where the extension exists (OpenAL Soft), else it goes silent.
    if (alcIsExtensionPresent(impl_->device, "ALC_SOFT_pause_device")) {
        // Pause and resume share one signature, so one pointer type serves both names.
        auto fn = reinterpret_cast<LPALCDEVICEPAUSESOFT>(
            alcGetProcAddress(impl_->device, paused ? "alcDevicePauseSOFT" : "alcDeviceResumeSOFT"));
        if (fn) {
            fn(impl_->device);
            return;
        }
    }
    impl_->makeCurrent();
    alListenerf(AL_GAIN, paused ? 0.0f : 1.0f);
}

void OpenAlBackend::pause(VoiceId id) {
    if (auto v = impl_->voice(id)) {
        impl_->makeCurrent();
        alSourcePause(v->source);
    }
}

// The rewind leaves the source in its initial state, so isPlaying() is false and position() reads
// 0.
void OpenAlBackend::stop(VoiceId id) {
    if (auto v = impl_->voice(id)) {
        impl_->makeCurrent();
        alSourceStop(v->source);
        alSourceRewind(v->source);
    }
}

bool OpenAlBackend::isPlaying(VoiceId id) const {
    auto v = impl_->voice(id);
    if (!v) return false;
    impl_->makeCurrent();
    // The starting value makes a failed query read as not playing. Initial, paused and stopped
    // sources all answer false.
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

// Measured in the clip's own time, not the listener's: at pitch 2, one second of sounding moves it
// by two.
double OpenAlBackend::position(VoiceId id) const {
    auto v = impl_->voice(id);
    if (!v) return 0.0;
    impl_->makeCurrent();
    ALfloat seconds = 0;
    alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

} // namespace engine
