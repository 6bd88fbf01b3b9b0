// The device layer through OpenAL Soft's loopback device: what reaches the output, not
// what the device stores.
#include <gtest/gtest.h>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/Log.h"
#include "AudioTestClips.h"

using namespace engine;
using audio_test::kRate;
using audio_test::peakOf;
using audio_test::squareClip;

namespace {

// Each test gets a fresh device with a mono loopback output, where time passes only as frames are
// rendered. Voices a test leaves behind go with its device.
class LoopbackDevice : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(device.openLoopback(kRate, 1)); }

    /// Level of the next `frames` frames, skipping OpenAL's short gain ramp at a start.
    float levelOver(int frames) { return peakOf(device.render(frames), 256); }

    // Makes a voice that has its clip but is not started, so a test can set it up before play.
    VoiceId voiceWith(std::shared_ptr<const AudioClip> clip) {
        VoiceId v = device.createVoice();
        device.setClip(v, std::move(clip));
        return v;
    }

    AudioDevice device;
};

TEST_F(LoopbackDevice, OutputLevelIsClipTimesVolumeTimesGroupGain) {
    struct Case {
        float volume;
        float groupGain;
        float expected;
    };
    // The clip's level is 0.5, so volume 0.5 in a group at 0.5 gives 0.5 x 0.5 x 0.5 = 0.125.
    const Case cases[] = {{1.0f, 1.0f, 0.5f},
                          {0.3f, 1.0f, 0.15f},
                          {0.5f, 0.5f, 0.125f},
                          {0.0f, 1.0f, 0.0f},
                          {1.5f, 1.0f, 0.5f}}; // volume is clamped to 1
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " group " << c.groupGain);
        auto group = std::make_shared<AudioMixerGroup>("g", c.groupGain);
        VoiceId v = voiceWith(squareClip("sq", 0.5f, 1.0));
        device.setGroup(v, group);
        device.setVolume(v, c.volume);
        device.play(v);
        EXPECT_NEAR(levelOver(2048), c.expected, 0.002f);
        // A voice left sounding would be mixed into the next case's level.
        device.destroyVoice(v);
    }
}

TEST_F(LoopbackDevice, GroupGainChangeReachesSoundingVoicesAtUpdate) {
    auto group = std::make_shared<AudioMixerGroup>("music");
    VoiceId a = voiceWith(squareClip("a", 0.4f, 2.0));
    device.setGroup(a, group);
    device.play(a);
    EXPECT_NEAR(levelOver(2048), 0.4f, 0.002f);
    // The gain is set on the group alone; the device has to pass it on to the voice that is
    // already playing.
    group->setGain(0.25f);
    device.update(1.0 / 60);
    device.render(1024); // let OpenAL's gain ramp settle
    // 0.4 x 0.25 = 0.1; a voice the change had not reached would still give 0.4.
    EXPECT_NEAR(levelOver(2048), 0.1f, 0.002f);
}

TEST_F(LoopbackDevice, PlayRestartsFromTheStartWithoutLayering) {
    VoiceId v = voiceWith(squareClip("sq", 0.5f, 1.0));
    device.play(v);
    device.render(kRate / 4);
    EXPECT_NEAR(device.position(v), 0.25, 0.002);
    // The voice is still sounding here. A second copy laid over it would raise the level to 1.0.
    device.play(v);
    EXPECT_LT(device.position(v), 0.002);
    EXPECT_NEAR(levelOver(4096), 0.5f, 0.002f); // one copy, not two
    EXPECT_NEAR(device.position(v), 4096.0 / kRate, 0.002);
}

TEST_F(LoopbackDevice, PitchSetsPlaybackSpeed) {
    for (float pitch : {0.5f, 1.0f, 1.5f}) {
        SCOPED_TRACE(pitch);
        VoiceId v = voiceWith(squareClip("sq", 0.5f, 2.0));
        device.setPitch(v, pitch);
        device.play(v);
        device.render(kRate / 2);
        // Half a second of output moves the clip by half the pitch: 0.75 s at 1.5, well inside the
        // 2 s clip, so its end plays no part.
        EXPECT_NEAR(device.position(v), 0.5 * pitch, 0.003);
        device.destroyVoice(v);
    }
}

TEST_F(LoopbackDevice, PauseHoldsAndAClipEndsUnlessItLoops) {
    VoiceId once = voiceWith(squareClip("once", 0.5f, 0.1));
    VoiceId looped = voiceWith(squareClip("loop", 0.5f, 0.1));
    device.setLoop(looped, true);
    device.play(once);
    device.play(looped);
    // Half a second is five times the length of either clip.
    device.render(kRate / 2);
    EXPECT_FALSE(device.isPlaying(once));
    EXPECT_TRUE(device.isPlaying(looped));

    device.pause(looped);
    const double held = device.position(looped);
    // The other voice has ended, so with this one paused the output must be exactly zero.
    EXPECT_FLOAT_EQ(peakOf(device.render(1024), 256), 0.0f);
    EXPECT_FALSE(device.isPlaying(looped));
    EXPECT_DOUBLE_EQ(device.position(looped), held);
}

TEST_F(LoopbackDevice, VoicesCarryOverWhenTheOutputIsReplaced) {
    VoiceId v = voiceWith(squareClip("sq", 0.5f, 1.0));
    device.setVolume(v, 0.5f);
    device.setPitch(v, 1.5f);
    // The output is replaced twice, by silence and then by a new loopback. Clip, volume and pitch
    // are not set again afterwards, so the level 0.5 x 0.5 and the speed 1.5 below must come from
    // what the device kept. Playing does not carry over, and the voice has to be started again.
    device.openSilent();
    ASSERT_TRUE(device.isSilent());
    ASSERT_TRUE(device.openLoopback(kRate, 1));
    EXPECT_EQ(device.voiceCount(), 1u);
    EXPECT_FALSE(device.isPlaying(v));
    device.play(v);
    EXPECT_NEAR(levelOver(4096), 0.25f, 0.002f);
    EXPECT_NEAR(device.position(v), 1.5 * 4096 / kRate, 0.003);
}

TEST_F(LoopbackDevice, ARemakeableClipLetsGoOfItsSamplesOnceUploadedAndIsMadeAgainForANewOutput) {
    int made = 0;
    auto remade = AudioClip::remakeable([&made] {
        ++made;
        return squareClip("sq", 0.5f, 1.0);
    });
    auto plain = squareClip("plain", 0.5f, 1.0);
    // The clip is made once right away, before a voice uses it, so the later counts start from 1.
    ASSERT_EQ(made, 1);
    VoiceId v = voiceWith(remade);
    VoiceId p = voiceWith(plain);
    device.play(v);
    EXPECT_NEAR(levelOver(2048), 0.5f, 0.002f);
    EXPECT_FALSE(remade->holdsSamples()); // the device has its own copy
    EXPECT_TRUE(plain->holdsSamples()); // nothing could make it again
    EXPECT_EQ(made, 1);

    // A new output uploads again: the samples are made once more and sound the same.
    ASSERT_TRUE(device.openLoopback(kRate, 1));
    device.play(v);
    EXPECT_NEAR(levelOver(2048), 0.5f, 0.002f);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(remade->frames(), plain->frames());
    EXPECT_EQ(*remade->samples(), *plain->samples());
    device.destroyVoice(p);
}

TEST_F(LoopbackDevice, StereoLoopbackMixesTheSameClip) {
    ASSERT_TRUE(device.openLoopback(kRate, 2));
    VoiceId v = voiceWith(squareClip("sq", 0.5f, 1.0));
    device.play(v);
    std::vector<float> out = device.render(2048);
    ASSERT_EQ(out.size(), 4096u);
    float left = 0, right = 0;
    // Samples alternate left and right. Index 512 is frame 256, the same stretch of gain ramp that
    // levelOver skips.
    for (std::size_t i = 512; i < out.size(); i += 2) {
        left = std::max(left, std::fabs(out[i]));
        right = std::max(right, std::fabs(out[i + 1]));
    }
    // Just a lower bound, because how much of a centred mono clip each side receives is up to the
    // mixing.
    EXPECT_GT(left, 0.2f);
    EXPECT_FLOAT_EQ(left, right); // a mono clip sits in the middle
}

// With no output to take frames, the time given to update moves the voices, scaled by their pitch.
TEST(SilentDevice, KeepsEachVoiceOnFrameTime) {
    AudioDevice device;
    device.openSilent();
    VoiceId once = device.createVoice();
    device.setClip(once, squareClip("once", 0.5f, 0.5));
    device.setPitch(once, 2.0f);
    VoiceId looped = device.createVoice();
    device.setClip(looped, squareClip("loop", 0.5f, 0.5));
    device.setLoop(looped, true);
    device.play(once);
    device.play(looped);
    for (int i = 0; i < 12; ++i) device.update(0.02); // 0.24 s: 0.48 s of the clip at pitch 2
    EXPECT_TRUE(device.isPlaying(once));
    // The 13th step brings the clip to 0.52 s, past its 0.5 s end.
    device.update(0.02);
    EXPECT_FALSE(device.isPlaying(once));
    // 43 steps of 0.02 s make 0.86 s in all; less one loop of 0.5 s, that leaves 0.36 s.
    for (int i = 0; i < 30; ++i) device.update(0.02);
    EXPECT_TRUE(device.isPlaying(looped));
    EXPECT_NEAR(device.position(looped), 0.36, 1e-6); // 0.86 s into a 0.5 s loop
    EXPECT_TRUE(device.render(256).empty());
}

// Number 42 was never created. The calls must neither fail nor bring a voice into being, hence the
// count of 0.
TEST(SilentDevice, UnknownVoicesAreIgnored) {
    AudioDevice device;
    device.openSilent();
    device.play(42);
    device.setVolume(42, 1.0f);
    device.destroyVoice(42);
    EXPECT_FALSE(device.isPlaying(42));
    EXPECT_EQ(device.voiceCount(), 0u);
}

// A machine without any sound output: the device falls back to silence and says so once,
// however many devices the run makes. Run in a fresh process, where OpenAL reads the
// driver list for the first time.
TEST(NoSoundDevice, FallsBackToSilenceWithOneLogLine) {
    // The threadsafe style starts the test program anew for the child instead of just forking,
    // which gives the fresh process this test needs.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
            LogCapture log(false);
            for (int i = 0; i < 2; ++i) {
                // No output is opened by name here; the device has to fall back by itself and
                // still keep the voice playing, 0.1 s into a 1 s clip.
                AudioDevice device;
                VoiceId v = device.createVoice();
                device.setClip(v, squareClip("sq", 0.5f, 1.0));
                device.play(v);
                device.update(0.1);
                // Exit code 1 means a device was not silent or lost its voice; 2, below, means the
                // log was wrong.
                if (!device.isSilent() || !device.isPlaying(v)) std::_Exit(1);
            }
            std::_Exit(log.lines().size() == 1 && log.count(LogLevel::Warning, "without sound") == 1 ? 0 : 2);
        },
        ::testing::ExitedWithCode(0),
        "^\\[[a-z]+\\] Audio: no OpenAL output device could be opened; the game goes on without sound\n$");
}

TEST(WavWriter, WritesAPlayableHeaderAndSamples) {
    const std::string path = std::string(GM_TEST_BINARY_DIR) + "/wavwriter_test.wav";
    ASSERT_TRUE(WavWriter::write(path, std::vector<float>{0.0f, 0.5f, -1.0f, 2.0f}, 1, 8000));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // A 44-byte header and four 16-bit samples make 52 bytes.
    unsigned char bytes[52] = {};
    const std::size_t n = std::fread(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    ASSERT_EQ(n, 52u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 4), "RIFF");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes) + 8, 4), "WAVE");
    EXPECT_EQ(bytes[22], 1); // mono
    EXPECT_EQ(bytes[24] | (bytes[25] << 8), 8000); // rate
    EXPECT_EQ(bytes[40], 8); // 4 samples × 2 bytes
    // Joins two little-endian bytes; the cast to 16 bits restores the sign.
    auto sample = [&](int i) { return static_cast<int16_t>(bytes[44 + 2 * i] | (bytes[45 + 2 * i] << 8)); };
    // Samples are scaled by 32767: 0.5 gives 16383.5, rounded up, and -1 gives -32767 rather than
    // -32768.
    EXPECT_EQ(sample(1), 16384);
    EXPECT_EQ(sample(2), -32767);
    EXPECT_EQ(sample(3), 32767); // clipped
    // The directory does not exist, so the file cannot be created, and write must report that by
    // its result.
    EXPECT_FALSE(WavWriter::write("/nonexistent-dir/x.wav", std::vector<float>{0.0f}, 1, 8000));
}

} // namespace
