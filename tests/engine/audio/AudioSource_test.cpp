// The audio player component on the engine's device service, heard through a loopback device.
#include <gtest/gtest.h>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/core/Engine.h"
#include "AudioTestClips.h"

using namespace engine;
using audio_test::kRate;
using audio_test::peakOf;
using audio_test::squareClip;

namespace {

// Sound and game time advance separately in these tests: device().render(n) mixes n frames of
// audio, while run.step() runs a game frame. A change that waits for the end of a frame therefore
// needs a step before the next render can show it.
class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(device().openLoopback(kRate, 1)); }
    AudioDevice& device() { return run.engine().service<AudioDevice>(); }
    // Leaves the first 256 samples out of the peak, so a level still settling at the start of the
    // block does not count. With 256 frames or fewer nothing is measured and the result is 0.
    float levelOver(int frames) { return peakOf(device().render(frames), 256); }

    AudioSource* player(const char* name, float level = 0.5f, double seconds = 1.0) {
        auto* src = GameObject::create(name)->addComponent<AudioSource>();
        src->setClip(squareClip(name, level, seconds));
        return src;
    }

    HeadlessRunner run;
};

TEST_F(AudioSourceTest, PlaysItsClipAtItsVolumeThroughItsGroup) {
    AudioSource* src = player("a");
    auto group = std::make_shared<AudioMixerGroup>("effects", 0.5f);
    src->setOutputAudioMixerGroup(group);
    src->setVolume(0.6f);
    src->play();
    EXPECT_TRUE(src->isPlaying());
    // Clip level 0.5 × volume 0.6 × group gain 0.5 = 0.15.
    EXPECT_NEAR(levelOver(2048), 0.15f, 0.002f);

    group->setGain(1.0f); // reaches the sounding player at the end of the frame
    run.step();
    // This block is discarded to give the new gain time to take hold; the next one should peak at
    // 0.5 × 0.6 × 1.0 = 0.3.
    device().render(1024);
    EXPECT_NEAR(levelOver(2048), 0.3f, 0.002f);
}

TEST_F(AudioSourceTest, SettingsMadeBeforeTheFirstUseApply) {
    auto* src = GameObject::create("late")->addComponent<AudioSource>();
    src->setVolume(0.25f);
    src->setPitch(2.0f);
    src->setLoop(true);
    src->setClip(squareClip("late", 0.8f, 0.1));
    src->play();
    EXPECT_NEAR(levelOver(kRate / 2), 0.2f, 0.003f);
    EXPECT_TRUE(src->isPlaying()); // looped past the clip's end: 1 s of a 0.1 s clip
    // The 22050 frames above read 44100 clip frames at pitch 2, ten whole rounds of 4410, so the
    // position is back near 0. Another 551 frames move it by 1102 clip frames, about 0.025 s.
    device().render(551);
    EXPECT_NEAR(src->time(), 2.0 * 551 / kRate, 0.002);
}

TEST_F(AudioSourceTest, ACopyIsAPlayerOfItsOwn) {
    AudioSource* a = player("a");
    a->setVolume(0.4f);
    GameObject* copy = instantiate(*a->gameObject());
    AudioSource* b = copy->getComponent<AudioSource>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->clip(), a->clip());
    EXPECT_FLOAT_EQ(b->volume(), 0.4f);
    b->play();
    EXPECT_TRUE(b->isPlaying());
    EXPECT_FALSE(a->isPlaying());
    // The original holds a voice too, although it never played.
    EXPECT_EQ(device().voiceCount(), 2u);
}

TEST_F(AudioSourceTest, HidingStopsItAndAHiddenPlayerDoesNotPlay) {
    AudioSource* src = player("a");
    src->play();
    src->gameObject()->setActive(false);
    EXPECT_FALSE(src->isPlaying());
    LogCapture log;
    src->play();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(log.count(LogLevel::Warning, "disabled player"), 1);
    // The object is shown again so that only the component's own switch can keep the player
    // silent.
    src->gameObject()->setActive(true);
    src->setEnabled(false);
    src->play();
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioSourceTest, DestroyingTheObjectFreesItsVoice) {
    AudioSource* a = player("a");
    player("b");
    a->play();
    ASSERT_EQ(device().voiceCount(), 2u);
    destroy(a->gameObject());
    run.step();
    EXPECT_EQ(device().voiceCount(), 1u);
    EXPECT_FLOAT_EQ(levelOver(1024), 0.0f);
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndPlayStartsOver) {
    AudioSource* src = player("a");
    src->play();
    device().render(kRate / 5);
    src->pause();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.2, 0.002);
    src->play();
    // Nothing is rendered after play(), so a player that resumed would still report about 0.2
    // here.
    EXPECT_LT(src->time(), 0.002);
    EXPECT_TRUE(src->isPlaying());
}

} // namespace
