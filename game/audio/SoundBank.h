#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace game {

/// Every sound of the game, synthesised in code at start-up: "bgmusic", "click", "click2",
/// "close", "win", "win1", "dian", "celebrate" and the eight variants of each click-sound set, named
/// set + "_" + n (cat_1 ... piano_8).
class SoundBank {
public:
    /// Frames per second of the effects.
    static constexpr int kSampleRate = 44100;
    /// Frames per second of the music: nothing in it sounds above 6 kHz, so half the
    /// effects' rate loses nothing and halves its synthesis time.
    static constexpr int kMusicRate = kSampleRate / 2;

    /// Synthesises the whole bank (music first, then the interface sounds, then the sets).
    static std::vector<std::shared_ptr<const engine::AudioClip>> synthesise();
    /// The bank of this run: synthesised on the first call, shared afterwards.
    static const std::vector<std::shared_ptr<const engine::AudioClip>>& shared();
    /// A clip of shared() by name; null when there is none.
    static std::shared_ptr<const engine::AudioClip> find(std::string_view name);
};

} // namespace game
