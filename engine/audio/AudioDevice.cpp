/*
 * Keeps the wanted state of every voice in a map and forwards each change to a replaceable back
 * end. Creating a voice opens an output if there is none, so wherever a voice exists the back end
 * is set, and the per-voice calls rely on that. Swapping the output rebuilds the voices from the
 * map. Group gains are polled once per frame through version numbers, and the default output may
 * be opened early on another thread and claimed later.
 */
#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <cstdlib>
#include <future>
#include <mutex>
#include <optional>

#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

// Without a current engine no hook is registered, and the flag keeps the destructor from removing
// one that was never added.
AudioDevice::AudioDevice() {
    if (Engine* engine = Engine::tryCurrent()) {
        engine->addHook(this);
        hooked_ = true;
    }
}

AudioDevice::~AudioDevice() {
    if (hooked_)
        if (Engine* engine = Engine::tryCurrent()) engine->removeHook(this);
    if (!backend_) return;
    for (auto& [id, v] : voices_) backend_->removeVoice(id);
}

namespace {

/// The default output being opened ahead, until a device takes it (or why it could not be).
struct Opened {
    std::unique_ptr<OpenAlBackend> backend;
    std::string error;
};
struct Ahead {
    std::mutex mutex;
    std::future<Opened> opening;
};

// A function-local static is built on first use, so the state is ready however early the opening
// is requested.
Ahead& ahead() {
    static Ahead a;
    return a;
}

/// The output opened ahead, taken once (a later device opens its own); none if nobody asked.
std::optional<Opened> takeOpenedAhead() {
    // Blocks until the opening finishes. Taking the result leaves the future invalid, which is how
    // later calls see that nothing is waiting.
    Ahead& a = ahead();
    std::lock_guard lock(a.mutex);
    if (!a.opening.valid()) return std::nullopt;
    return a.opening.get();
}

} // namespace

// The final 0 tells setenv not to overwrite, so values already in the environment win.
void AudioDevice::labelStreams(const std::string& appName, const std::string& iconName) {
    // The sound server's client library reads these properties from the environment
    // (PulseAudio, and PipeWire through its PulseAudio server) when OpenAL Soft connects.
    setenv("PULSE_PROP_application.name", appName.c_str(), 0);
    setenv("PULSE_PROP_application.icon_name", iconName.c_str(), 0);
    setenv("PULSE_PROP_media.role", "game", 0);
}

void AudioDevice::openDefaultAhead() {
#ifdef __EMSCRIPTEN__
    return; // a page's sound (Web Audio) lives on the main thread: opened there, when asked
#endif
    OpenAlBackend::quietSystemLogs();
    Ahead& a = ahead();
    std::lock_guard lock(a.mutex);
    // An opening still unclaimed is kept, so repeated calls start only one.
    if (a.opening.valid()) return;
    // The async policy starts the work at once; a deferred one would run only when the result is
    // asked for, gaining nothing.
    a.opening = std::async(std::launch::async, [] {
        Opened o;
        o.backend = OpenAlBackend::openDevice(&o.error);
        return o;
    });
}

// The returned result is discarded, and destroying it closes the output it holds; with no opening
// pending this does nothing.
void AudioDevice::closeAhead() { takeOpenedAhead(); }

bool AudioDevice::openDefault() {
    std::string error;
    std::unique_ptr<OpenAlBackend> al;
    // An early attempt that failed counts as well: its error is reported and the device is not
    // tried a second time here.
    if (std::optional<Opened> early = takeOpenedAhead()) {
        al = std::move(early->backend);
        error = std::move(early->error);
    } else {
        al = OpenAlBackend::openDevice(&error);
    }
    if (al) {
        Log::info("Audio: playing through " + al->name());
        replaceOutput(std::move(al), nullptr);
        return true;
    }
    static bool told = false; // once per run, however many engines come and go
    if (!told) {
        told = true;
        Log::warning("Audio: " + error + "; the game goes on without sound");
    }
    replaceOutput(std::make_unique<NullAudioBackend>(), nullptr);
    return false;
}

bool AudioDevice::openLoopback(int sampleRate, int channels) {
    std::string error;
    auto al = OpenAlBackend::openLoopback(sampleRate, channels, &error);
    // On failure the current output stays in place, with its voices untouched.
    if (!al) {
        Log::error("Audio: " + error);
        return false;
    }
    // The typed pointer is taken before ownership moves into the base-class pointer, because
    // render() needs calls that AudioBackend lacks.
    OpenAlBackend* raw = al.get();
    replaceOutput(std::move(al), raw);
    return true;
}

void AudioDevice::openSilent() { replaceOutput(std::make_unique<NullAudioBackend>(), nullptr); }

std::string AudioDevice::outputName() { return output().name(); }

// Asking opens the default output when none is open yet, so the answer describes a real choice.
bool AudioDevice::isSilent() { return dynamic_cast<NullAudioBackend*>(&output()) != nullptr; }

AudioBackend& AudioDevice::output() {
    if (!backend_) openDefault();
    return *backend_;
}

// Voices leave the old back end before it is destroyed, then are added to the new one with their
// stored settings but not started. The loopback pointer does not own anything and changes together
// with the back end, so it never outlives its target. A hold on the whole output is applied again,
// since the new back end knows nothing of it.
void AudioDevice::replaceOutput(std::unique_ptr<AudioBackend> backend, OpenAlBackend* loopback) {
    if (backend_)
        for (auto& [id, v] : voices_) backend_->removeVoice(id);
    backend_ = std::move(backend);
    loopback_ = loopback;
    for (auto& [id, v] : voices_) addToOutput(id, v);
    if (paused_) backend_->setPaused(true);
}

void AudioDevice::setOutputPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    output().setPaused(paused);
}

void AudioDevice::addToOutput(VoiceId id, const Voice& v) {
    // A refused voice stays in the map, so it gets another chance when the output is next
    // replaced.
    if (!backend_->addVoice(id)) {
        Log::warning("Audio: the output has no voice left; a player stays mute");
        return;
    }
    backend_->setClip(id, v.clip);
    backend_->setLoop(id, v.loop);
    backend_->setGain(id, gainOf(v));
    backend_->setPitch(id, v.pitch);
}

// A voice at volume 0.5 in a group with gain 0.4 sounds at 0.2; without a group the factor is 1.
float AudioDevice::gainOf(const Voice& v) const { return v.volume * (v.group ? v.group->gain() : 1.0f); }

AudioDevice::Voice* AudioDevice::find(VoiceId id) {
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
}

VoiceId AudioDevice::createVoice() {
    // The output must open before the voice enters the map: opening adds every mapped voice, so
    // one inserted earlier would be added twice.
    output();
    VoiceId id = nextId_++;
    addToOutput(id, voices_[id]);
    return id;
}

void AudioDevice::destroyVoice(VoiceId id) {
    // Erasing tells whether the id was known, so an unknown or already destroyed one never reaches
    // the back end.
    if (voices_.erase(id) && backend_) backend_->removeVoice(id);
}

void AudioDevice::setClip(VoiceId id, std::shared_ptr<const AudioClip> clip) {
    Voice* v = find(id);
    if (!v) return;
    v->clip = std::move(clip);
    backend_->setClip(id, v->clip);
}

void AudioDevice::setLoop(VoiceId id, bool loop) {
    Voice* v = find(id);
    if (!v) return;
    v->loop = loop;
    backend_->setLoop(id, loop);
}

void AudioDevice::setVolume(VoiceId id, float volume) {
    Voice* v = find(id);
    if (!v) return;
    v->volume = std::clamp(volume, 0.0f, 1.0f);
    backend_->setGain(id, gainOf(*v));
}

void AudioDevice::setPitch(VoiceId id, float pitch) {
    Voice* v = find(id);
    if (!v) return;
    v->pitch = std::clamp(pitch, 0.0f, 8.0f);
    backend_->setPitch(id, v->pitch);
}

void AudioDevice::setGroup(VoiceId id, std::shared_ptr<AudioMixerGroup> group) {
    Voice* v = find(id);
    if (!v) return;
    v->group = std::move(group);
    // Remembers the version whose gain is applied just below, so update() acts only on later
    // changes.
    v->groupVersion = v->group ? v->group->version() : 0;
    backend_->setGain(id, gainOf(*v));
}

void AudioDevice::play(VoiceId id) {
    if (find(id)) backend_->play(id);
}

void AudioDevice::pause(VoiceId id) {
    if (find(id)) backend_->pause(id);
}

void AudioDevice::stop(VoiceId id) {
    if (find(id)) backend_->stop(id);
}

bool AudioDevice::isPlaying(VoiceId id) const { return voices_.count(id) && backend_->isPlaying(id); }

double AudioDevice::position(VoiceId id) const { return voices_.count(id) ? backend_->position(id) : 0.0; }

void AudioDevice::update(double deltaSeconds) {
    if (!backend_) return;
    for (auto& [id, v] : voices_) {
        // Comparing versions limits back end calls to voices whose group changed since their gain
        // was last set from it.
        if (v.group && v.group->version() != v.groupVersion) {
            v.groupVersion = v.group->version();
            backend_->setGain(id, gainOf(v));
        }
    }
    backend_->advance(deltaSeconds);
}

void AudioDevice::onFrameEnd() {
    if (Engine* engine = Engine::tryCurrent()) update(engine->deltaTime());
}

std::vector<float> AudioDevice::render(int frames) {
    if (!loopback_ || frames <= 0) return {};
    // Sized in samples, not frames: 100 stereo frames need 200 floats.
    std::vector<float> out(static_cast<std::size_t>(frames) * static_cast<std::size_t>(loopback_->channels()));
    loopback_->render(out.data(), frames);
    return out;
}

int AudioDevice::loopbackRate() const { return loopback_ ? loopback_->sampleRate() : 0; }

} // namespace engine
