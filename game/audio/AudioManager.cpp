/*
 * Turns a table of named sounds into players on one persistent object and plays them by name.
 * `createPersistent` builds the table from the sound bank, `awake` claims the shared `instance`
 * and gives each entry its own `AudioSource`, and `start` sets off the music. Until `awake` has
 * filled in an entry's source, `find` returns null for it and the request is dropped. Effect and
 * music volumes are read from the stored preferences at each play, not kept here.
 */
#include "game/audio/AudioManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/Prefs.h"
#include "game/audio/SoundBank.h"
#include "game/state/PrefKeys.h"
#include "game/lookup/PersistentInstance.h"

namespace game {

AudioManager::AudioManager(std::vector<Sound> table, std::shared_ptr<engine::AudioMixerGroup> group)
    : mixerGroup(std::move(group)), sounds(std::move(table)) {}

std::vector<Sound> AudioManager::standardSounds() {
    std::vector<Sound> table;
    for (const auto& clip : SoundBank::shared()) {
        Sound s;
        s.name = clip->name();
        s.clip = clip;
        s.loop = s.name == "bgmusic";
        table.push_back(std::move(s));
    }
    return table;
}

AudioManager* AudioManager::createPersistent() {
    if (instance) return instance.get();
    return PersistentInstance::create(instance, "AudioManager", standardSounds(),
                                      std::make_shared<engine::AudioMixerGroup>("Sounds"));
}

void AudioManager::awake() {
    // A table that loses the claim returns here, before it adds any players or fills `bgMusic`.
    if (!PersistentInstance::claim(instance, this)) return;
    for (Sound& s : sounds) {
        auto* player = gameObject()->addComponent<engine::AudioSource>();
        player->setClip(s.clip);
        player->setLoop(s.loop);
        player->setOutputAudioMixerGroup(mixerGroup);
        s.source = player;
        if (s.name == "bgmusic") bgMusic = player;
    }
}

void AudioManager::start() {
    if (instance.get() == this) playBgMusic();
}

// A known name whose entry has no player yet gives null without a warning; just an unknown name is
// logged. After a non-null result callers can use `source` without checking it again.
Sound* AudioManager::find(const std::string& name) {
    for (Sound& s : sounds)
        if (s.name == name) return s.source ? &s : nullptr;
    engine::Log::warning("Sound: " + name + " not found!");
    return nullptr;
}

void AudioManager::playBgMusic() {
    if (!bgMusic) {
        engine::Log::warning("Sound: bgmusic not found!");
        return;
    }
    bgMusic->setVolume(engine::Prefs::getFloat(PrefKeys::bgVolume, PrefKeys::floatDefault(PrefKeys::bgVolume)));
    bgMusic->play();
}

void AudioManager::Play(const std::string& sound) {
    Sound* s = find(sound);
    if (!s) return;
    s->source->setVolume(
        engine::Prefs::getFloat(PrefKeys::effectVolume, PrefKeys::floatDefault(PrefKeys::effectVolume)));
    s->source->setPitch(s->pitch);
    s->source->play();
}

void AudioManager::PlayRandomRange(const std::string&) {
    const std::string set = engine::Prefs::getString(PrefKeys::curAnimalSound, "candy");
    const bool candy = set == "candy";
    // The set "candy", which is also the fallback when nothing is stored, plays the plain "click";
    // another set plays one of its numbered variants, such as "cat_3".
    std::string name = "click";
    if (!candy) {
        name = set + "_" + std::to_string(engine::Random::range(1, 9));
        engine::Log::info("000000000:" + name);
    }
    Sound* s = find(name);
    if (!s) return;
    const float effect =
        engine::Prefs::getFloat(PrefKeys::effectVolume, PrefKeys::floatDefault(PrefKeys::effectVolume));
    // The variance is the full width of the spread: 0.2 gives a factor between 0.9 and 1.1 on the
    // stored effect volume.
    s->source->setVolume(effect * (1.0f + engine::Random::range(-s->volumeVariance / 2.0f, s->volumeVariance / 2.0f)));
    if (candy)
        s->source->setPitch(s->pitch *
                            (1.0f + engine::Random::range(-s->pitchVariance / 2.0f, s->pitchVariance / 2.0f)));
    s->source->play();
}

void AudioManager::Pause(const std::string& sound) {
    Sound* s = find(sound);
    if (!s) return;
    s->source->setVolume(s->volume *
                         (1.0f + engine::Random::range(-s->volumeVariance / 2.0f, s->volumeVariance / 2.0f)));
    s->source->setPitch(s->pitch * (1.0f + engine::Random::range(-s->pitchVariance / 2.0f, s->pitchVariance / 2.0f)));
    s->source->pause();
}

void AudioManager::updateBgMusicVolume(float value) {
    if (bgMusic) bgMusic->setVolume(value);
}

} // namespace game
