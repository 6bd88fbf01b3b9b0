#include "game/audio/SoundBank.h"

#include <algorithm>
#include <string>
#include <thread>

#include "engine/tasks/ParallelFor.h"

#include "game/audio/ClickSets.h"
#include "game/audio/InterfaceSounds.h"
#include "game/audio/MusicLoop.h"

namespace game {

namespace {

// Levels: the music peaks well below the effects. An effect is raised to a common peak
// unless its loudest 50 ms would then be louder than a common level, so that a pure
// whistle does not stand out over a noisy bark; the click, heard at every placement, peaks
// a little lower.
constexpr float kMusicPeak = 0.5f;
constexpr float kClickPeak = 0.7f;
constexpr float kEffectPeak = 0.85f;
constexpr float kEffectLoudness = 0.3f; // RMS over the loudest 50 ms, about -10.5 dBFS

std::shared_ptr<const engine::AudioClip> finish(const SynthBuffer& buffer, std::string name, float peak,
                                                float loudness = 1.0f) {
    const float p = buffer.peak();
    if (p <= 0) return buffer.toClip(std::move(name));
    float gain = peak / p;
    const float rms = buffer.loudestRms(0.05);
    if (rms * gain > loudness) gain = loudness / rms;
    return buffer.toClip(std::move(name), gain);
}

} // namespace

std::vector<std::shared_ptr<const engine::AudioClip>> SoundBank::synthesise() {
    constexpr int rate = kSampleRate;
    std::vector<engine::AudioClip::Make> makes;
    makes.reserve(8 + ClickSets::names().size() * ClickSets::kVariants);
    auto add = [&makes](engine::AudioClip::Make make) { makes.push_back(std::move(make)); };
    add([] { return finish(MusicLoop::render(kMusicRate), "bgmusic", kMusicPeak); });
    add([] { return finish(InterfaceSounds::gemClick(rate), "click", kClickPeak, kEffectLoudness); });
    add([] { return finish(InterfaceSounds::button(rate), "click2", kEffectPeak, kEffectLoudness); });
    add([] { return finish(InterfaceSounds::close(rate), "close", kEffectPeak, kEffectLoudness); });
    add([] { return finish(InterfaceSounds::fanfare(rate), "win", kEffectPeak, kEffectLoudness); });
    add([] { return finish(InterfaceSounds::chime(rate), "win1", kEffectPeak, kEffectLoudness); });
    add([] { return finish(InterfaceSounds::coin(rate), "dian", kEffectPeak, kEffectLoudness); });
    add([] { return finish(InterfaceSounds::celebration(rate), "celebrate", kEffectPeak, kEffectLoudness); });
    for (std::string_view set : ClickSets::names())
        for (int n = 1; n <= ClickSets::kVariants; ++n)
            add([set, n] {
                return finish(ClickSets::render(set, n, rate), std::string(set) + "_" + std::to_string(n), kEffectPeak,
                              kEffectLoudness);
            });
    // Each sound keeps how it is made: once the audio device holds its copy, ours goes, and it
    // is synthesised again only if another device asks for it. They are made side by side (the
    // game waits for the bank before its first scene), the music, the longest, first.
    std::vector<std::shared_ptr<const engine::AudioClip>> bank(makes.size());
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    engine::parallelFor(
        makes.size(), [&](std::size_t i) { bank[i] = engine::AudioClip::remakeable(std::move(makes[i])); }, threads);
    return bank;
}

const std::vector<std::shared_ptr<const engine::AudioClip>>& SoundBank::shared() {
    static const std::vector<std::shared_ptr<const engine::AudioClip>> bank = synthesise();
    return bank;
}

std::shared_ptr<const engine::AudioClip> SoundBank::find(std::string_view name) {
    for (const auto& clip : shared())
        if (clip->name() == name) return clip;
    return nullptr;
}

} // namespace game
