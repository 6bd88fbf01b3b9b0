// Plays the bank through the real player path (AudioSource on an OpenAL Soft loopback
// device) and writes what comes out as WAV files under the build folder, to be listened to
// and measured: the music, every interface sound, the first variant of every set, and each
// set's eight variants one after another.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/GameObject.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/core/Engine.h"
#include "game/audio/ClickSets.h"
#include "game/audio/SoundBank.h"

using namespace engine;
using game::ClickSets;
using game::SoundBank;

namespace {

constexpr int kRate = 44100;

class BankRender : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(run.engine().service<AudioDevice>().openLoopback(kRate, 1));
        dir = std::filesystem::path(GM_TEST_BINARY_DIR) / "sounds";
        std::filesystem::create_directories(dir);
        player = GameObject::create("player")->addComponent<AudioSource>();
    }

    /// Plays the clips one after another with `gap` seconds between them; returns the mix.
    std::vector<float> play(const std::vector<std::shared_ptr<const AudioClip>>& clips, double gap) {
        AudioDevice& device = run.engine().service<AudioDevice>();
        std::vector<float> out;
        for (const auto& clip : clips) {
            player->setClip(clip);
            player->play();
            const int frames = static_cast<int>(std::ceil(clip->length() * kRate)) + static_cast<int>(gap * kRate);
            std::vector<float> part = device.render(frames);
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }

    void write(const std::string& name, const std::vector<float>& mix) {
        const std::string path = (dir / (name + ".wav")).string();
        std::string error;
        ASSERT_TRUE(WavWriter::write(path, mix, 1, kRate, &error)) << error;
        float peak = 0;
        for (float s : mix) peak = std::max(peak, std::fabs(s));
        std::printf("  %-14s %7.3f s  peak %.3f (%5.1f dBFS)\n", (name + ".wav").c_str(),
                    static_cast<double>(mix.size()) / kRate, peak, 20.0 * std::log10(std::max(peak, 1e-6f)));
    }

    HeadlessRunner run;
    std::filesystem::path dir;
    AudioSource* player = nullptr;
};

TEST_F(BankRender, WritesTheMusicAndEverySetAsHeard) {
    std::printf("Rendered into %s:\n", dir.string().c_str());
    std::vector<std::string> singles = {"bgmusic", "click", "click2", "close", "win", "win1", "dian", "celebrate"};
    for (std::string_view set : ClickSets::names()) singles.push_back(std::string(set) + "_1");
    for (const std::string& name : singles) {
        auto clip = SoundBank::find(name);
        ASSERT_TRUE(clip) << name;
        std::vector<float> mix = play({clip}, 0.0);
        // What the player puts out is the clip as made: same length, same level.
        EXPECT_EQ(mix.size(), static_cast<std::size_t>(std::ceil(clip->length() * kRate))) << name;
        float peak = 0;
        for (float s : mix) peak = std::max(peak, std::fabs(s));
        EXPECT_NEAR(peak, clip->peak(), 0.03f) << name;
        write(name, mix);
    }
    for (std::string_view set : ClickSets::names()) {
        std::vector<std::shared_ptr<const AudioClip>> all;
        for (int n = 1; n <= 8; ++n) all.push_back(SoundBank::find(std::string(set) + "_" + std::to_string(n)));
        write(std::string(set) + "_all", play(all, 0.35));
    }
}

} // namespace
