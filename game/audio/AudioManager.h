#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/audio/Sound.h"

namespace game {

/// The one place that plays sound: a table of named sounds, one player per entry, the
/// looping background music and the plays that the game asks for by name. The first table
/// becomes the shared `instance` and survives every scene change; a later one removes its
/// own object at once.
class AudioManager final : public engine::Behaviour {
    GM_COMPONENT(AudioManager)
public:
    /// The shared table (empty before the first one is set up).
    static inline engine::Ref<AudioManager> instance;

    /// The group every player of the table sends its output to.
    std::shared_ptr<engine::AudioMixerGroup> mixerGroup;
    /// The entries, in scene order.
    std::vector<Sound> sounds;
    /// The player of the entry named "bgmusic" (filled at set-up).
    engine::Ref<engine::AudioSource> bgMusic;

    AudioManager() = default;
    /// A table with these entries, routed through `group`.
    AudioManager(std::vector<Sound> table, std::shared_ptr<engine::AudioMixerGroup> group);

    /// The game's table: every sound of the synthesised bank with its player settings.
    static std::vector<Sound> standardSounds();
    /// Makes the shared table on an object "AudioManager" that survives scene loads, unless
    /// one exists; returns the shared instance. For the app to call before its first scene.
    static AudioManager* createPersistent();

    /// Starts the music at the stored music volume.
    void playBgMusic();
    /// Plays the named sound from its start at the stored effect volume and its entry's pitch.
    void Play(const std::string& sound);
    /// The placement click of the chosen click-sound set, with randomised volume (and, for
    /// the plain click, pitch). The argument is not used.
    void PlayRandomRange(const std::string& sound);
    /// Pauses the named sound (after setting a randomised volume and pitch from its entry).
    void Pause(const std::string& sound);
    /// Sets the music player's volume (the caller stores it).
    void updateBgMusicVolume(float value);

protected:
    void awake() override;
    void start() override;

private:
    /// The first entry with that name; logs the warning and returns null when there is none.
    Sound* find(const std::string& name);
};

} // namespace game
