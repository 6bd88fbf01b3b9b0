#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"

namespace game {

/// One entry of the sound table: a named clip with its player settings. The scene (or
/// SoundBank's standard table) fills the values; `source` is made by the AudioManager.
struct Sound {
    /// The key by which callers ask for the sound (exact, case-sensitive).
    std::string name;
    /// The clip.
    std::shared_ptr<const engine::AudioClip> clip;
    /// Volume used only by Pause.
    float volume = 0.75f;
    /// Relative spread of the randomised volume.
    float volumeVariance = 0.1f;
    /// Pitch factor.
    float pitch = 1.0f;
    /// Relative spread of the randomised pitch.
    float pitchVariance = 0.1f;
    /// Whether the player repeats the clip.
    bool loop = false;
    /// The entry's player, made at set-up.
    engine::Ref<engine::AudioSource> source;
};

} // namespace game
