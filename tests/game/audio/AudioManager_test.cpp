// The sound table and its plays, heard through OpenAL Soft's loopback device. Every entry's
// clip is a square wave of a known level, so the mixed output shows the volume that applied
// and a player's position shows its pitch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/audio/AudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Prefs.h"
#include "engine/core/Engine.h"
#include "game/audio/AudioManager.h"

using namespace engine;
using game::AudioManager;
using game::Sound;

namespace {

// Checks the sound table by listening to it: clips of known level are played on a loopback device,
// and the rendered samples and player positions give back the volume and pitch in use. A test
// stores its preferences, builds the table with makeTable, starts a sound and measures it with
// volumeOf or pitchOf. Sound moves forward only when the device renders, not when the engine
// steps, so positions are exact and can be compared before and after. Measuring a volume stops the
// other players, music included, which fixes the order in which a test can check things.
constexpr int kRate = 44100;
constexpr float kLevel = 0.5f; // every effect clip's level
// Differs from kLevel so that music and effects can be told apart in the mix: at volume 0.5 the
// music peaks at 0.2 and an effect at 0.25.
constexpr float kMusicLevel = 0.4f;

// Fifty samples up and fifty down give a 441 Hz wave at this rate. Every sample sits at plus or
// minus the level, so the peak of even a short render shows the gain directly.
std::shared_ptr<const AudioClip> square(const std::string& name, float level, double seconds) {
    std::vector<float> s(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = (i % 100) < 50 ? level : -level;
    return AudioClip::fromFloat(name, kRate, 1, s);
}

// Leaves the other fields at their defaults and the source empty, as the table makes the players
// itself.
Sound entry(const std::string& name, float level = kLevel, double seconds = 1.0) {
    Sound s;
    s.name = name;
    s.clip = square(name, level, seconds);
    return s;
}

// Builds 19 entries: the looping music, two plain clicks and eight variants each for pig and dog.
// The pitches differ from 1 so that a test can see whether an entry's pitch was applied.
std::vector<Sound> table() {
    std::vector<Sound> t;
    Sound music = entry("bgmusic", kMusicLevel, 4.0);
    music.loop = true;
    t.push_back(music);
    Sound click = entry("click");
    click.pitch = 1.2f;
    t.push_back(click);
    t.push_back(entry("click2"));
    for (const char* set : {"pig", "dog"})
        for (int n = 1; n <= 8; ++n) {
            Sound v = entry(std::string(set) + "_" + std::to_string(n));
            v.pitch = 1.3f; // applies only through Play
            t.push_back(v);
        }
    return t;
}

class AudioManagerTest : public ::testing::Test {
protected:
    // A fresh in-memory store keeps preferences from leaking between tests. The device is opened
    // before any table exists, so the music has somewhere to play from its first step.
    void SetUp() override {
        Prefs::install(std::make_unique<PrefStore>(":memory:"));
        ASSERT_TRUE(device().openLoopback(kRate, 1));
    }
    void TearDown() override { Prefs::install(std::make_unique<PrefStore>(":memory:")); }

    AudioDevice& device() { return run.engine().service<AudioDevice>(); }

    // Preferences that matter at start, such as "bgVolume", have to be stored before this call,
    // because the step inside it starts the music.
    AudioManager* makeTable(std::vector<Sound> t = table()) {
        auto* m = GameObject::create("AudioManager")
                      ->addComponent<AudioManager>(std::move(t), std::make_shared<AudioMixerGroup>("Sounds"));
        run.step(); // start: the music begins
        return m;
    }

    // Gives null for a name that is not in the table. Names are compared exactly.
    AudioSource* player(AudioManager* m, const std::string& name) {
        for (Sound& s : m->sounds)
            if (s.name == name) return s.source.get();
        return nullptr;
    }

    /// Volume of a player that has just been started: its level in the mix over the clip's
    /// level, every other player of the table being stopped first.
    float volumeOf(AudioManager* m, AudioSource* p) {
        // Stops the music as well, and nothing here starts it again. A test that still needs the
        // music has to check it first.
        for (Sound& s : m->sounds)
            if (s.source.get() != p) s.source->stop();
        std::vector<float> out = device().render(1024);
        float peak = 0;
        // The first 256 samples are left out. The 768 that remain still cover more than seven
        // periods of the wave at pitch 1.
        for (std::size_t i = 256; i < out.size(); ++i) peak = std::max(peak, std::fabs(out[i]));
        // Only meaningful for clips made at kLevel: a peak of 0.15 gives 0.15 / 0.5 = 0.3.
        return peak / kLevel;
    }

    /// Pitch of a player that has just been started: its position after a known stretch.
    float pitchOf(AudioSource* p) {
        // At pitch 1.2 the position moves 4096 * 1.2 / 44100 = 0.1115 s, which scales back to 1.2.
        // The player must not reach the end of its clip or loop during the stretch; one-second
        // clips leave ample room.
        const double before = p->time();
        device().render(4096);
        return static_cast<float>((p->time() - before) * kRate / 4096.0);
    }

    // Each test gets its own engine, and the fixed seed makes the random volumes, pitches and
    // variants repeatable.
    HeadlessRunner run{1.0f / 60.0f, Engine::Config{.randomSeed = 4242}};
};

TEST_F(AudioManagerTest, SetUpGivesEveryEntryItsOwnPlayerAndKeepsTheTable) {
    EXPECT_FALSE(AudioManager::instance);
    AudioManager* m = makeTable();
    EXPECT_EQ(AudioManager::instance.get(), m);
    EXPECT_EQ(m->gameObject()->getComponents<AudioSource>().size(), m->sounds.size());
    // A set, so two entries sharing one player would make it smaller than the table.
    std::set<AudioSource*> players;
    for (Sound& s : m->sounds) {
        ASSERT_TRUE(s.source) << s.name;
        players.insert(s.source.get());
        EXPECT_EQ(s.source->clip(), s.clip);
        EXPECT_EQ(s.source->loop(), s.loop);
        EXPECT_EQ(s.source->outputAudioMixerGroup(), m->mixerGroup);
        EXPECT_FLOAT_EQ(s.source->pitch(), 1.0f) << "no pitch is set at set-up";
    }
    EXPECT_EQ(players.size(), m->sounds.size());
    EXPECT_EQ(m->bgMusic.get(), player(m, "bgmusic"));

    // Registers the scene only if it is not there yet. The comma expression turns the registration
    // into true, so the assertion holds either way.
    ASSERT_TRUE(SceneManager::hasScene("AudioNextScene") ||
                (SceneManager::registerSimpleScene("AudioNextScene", [](Scene&) {}), true));
    ASSERT_TRUE(run.loadScene("AudioNextScene"));
    EXPECT_EQ(AudioManager::instance.get(), m) << "the table survives scene loads";
}

TEST_F(AudioManagerTest, MusicStartsOnceAtTheStoredMusicVolumeAndFollowsTheSlider) {
    Prefs::setFloat("bgVolume", 0.25f);
    AudioManager* m = makeTable();
    ASSERT_TRUE(m->bgMusic->isPlaying());
    std::vector<float> out = device().render(2048);
    EXPECT_NEAR(*std::max_element(out.begin() + 256, out.end()), 0.25f * kMusicLevel, 0.002f);

    m->updateBgMusicVolume(0.1f);
    // Thrown away so the volume change is over before measuring. The check takes the maximum, so a
    // single sample left at the old peak of 0.1 would hide the new 0.04.
    device().render(1024);
    out = device().render(2048);
    EXPECT_NEAR(*std::max_element(out.begin(), out.end()), 0.1f * kMusicLevel, 0.002f);
    EXPECT_FLOAT_EQ(Prefs::getFloat("bgVolume", -1.0f), 0.25f) << "the slider's caller stores the value";

    const double at = m->bgMusic->time();
    // Thirty steps are half a second of game time but must not move the music. Only the 44100
    // rendered frames do, hence exactly one second more, well short of the four-second loop point.
    run.step(30);
    device().render(kRate);
    EXPECT_TRUE(m->bgMusic->isPlaying());
    EXPECT_NEAR(m->bgMusic->time(), at + 1.0, 0.01) << "nothing restarts the music";
}

TEST_F(AudioManagerTest, PlayUsesTheStoredEffectVolumeAndTheEntryPitch) {
    AudioManager* m = makeTable();
    struct Case {
        bool stored;
        float effect;
        float expected;
    };
    // The unset case has to come first, as the later ones store the key and nothing removes it.
    // The last case shows that a stored zero means silence and does not fall back to 0.5.
    const Case cases[] = {{false, 0.0f, 0.5f}, {true, 0.3f, 0.3f}, {true, 0.8f, 0.8f}, {true, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "effectVolume " << (c.stored ? std::to_string(c.effect) : "unset"));
        if (c.stored) Prefs::setFloat("effectVolume", c.effect);
        m->Play("click"); // entry volume 0.75 plays no part
        EXPECT_NEAR(volumeOf(m, player(m, "click")), c.expected, 0.005f);
        m->Play("click");
        EXPECT_NEAR(pitchOf(player(m, "click")), 1.2f, 0.002f);
    }
}

TEST_F(AudioManagerTest, ARepeatedPlayRestartsTheSoundRatherThanLayeringIt) {
    AudioManager* m = makeTable();
    const std::size_t voices = device().voiceCount();
    m->Play("click2");
    // 2205 frames, or 0.05 s. That is nearly a whole number of wave periods, so a second copy
    // layered on top would add up to almost twice the level.
    device().render(kRate / 20);
    AudioSource* p = player(m, "click2");
    EXPECT_NEAR(p->time(), 0.05, 0.002);
    m->Play("click2");
    EXPECT_LT(p->time(), 0.001);
    EXPECT_NEAR(volumeOf(m, p), 0.5f, 0.005f) << "one copy sounding, not two";
    EXPECT_EQ(device().voiceCount(), voices);
}

TEST_F(AudioManagerTest, AMissingNameLogsTheWarningAndChangesNothing) {
    AudioManager* m = makeTable();
    // Silences the music too, so that afterwards no player at all may be playing.
    for (Sound& s : m->sounds) s.source->stop();
    LogCapture log;
    m->Play("nope");
    m->Pause("Click"); // names are case-sensitive
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_EQ(log.lines()[0].text, "Sound: nope not found!");
    EXPECT_EQ(log.lines()[1].text, "Sound: Click not found!");
    for (Sound& s : m->sounds) {
        EXPECT_FALSE(s.source->isPlaying()) << s.name;
        // The music still has its default start volume of 0.5 and the effects their untouched 1.0,
        // so a failed lookup altered no player.
        EXPECT_FLOAT_EQ(s.source->volume(), s.name == "bgmusic" ? 0.5f : 1.0f) << s.name;
    }
}

TEST_F(AudioManagerTest, PlacementClickOfTheCandySetVariesVolumeAndPitch) {
    Prefs::setFloat("effectVolume", 0.6f);
    AudioManager* m = makeTable();
    AudioSource* click = player(m, "click");
    // Start values outside the possible range, so the first measurement replaces them.
    float loV = 9, hiV = 0, loP = 9, hiP = 0;
    for (int i = 0; i < 60; ++i) {
        m->PlayRandomRange("click");
        ASSERT_TRUE(click->isPlaying());
        // Dividing by the stored effect volume leaves the random factor: a measured 0.63 gives
        // 1.05. The pitch below is divided by the entry's 1.2 in the same way.
        const float v = volumeOf(m, click) / 0.6f;
        // Restarted for the pitch measurement, which means a new draw: v and p in one round come
        // from different plays.
        m->PlayRandomRange("click");
        const float p = pitchOf(click) / 1.2f;
        loV = std::min(loV, v), hiV = std::max(hiV, v), loP = std::min(loP, p), hiP = std::max(hiP, p);
    }
    EXPECT_GE(loV, 0.95f - 0.005f);
    EXPECT_LE(hiV, 1.05f + 0.005f);
    EXPECT_GT(hiV - loV, 0.05f) << "the volume is drawn each time";
    EXPECT_GE(loP, 0.95f - 0.002f);
    EXPECT_LE(hiP, 1.05f + 0.002f);
    EXPECT_GT(hiP - loP, 0.05f) << "the pitch is drawn each time";
}

TEST_F(AudioManagerTest, PlacementClickOfAnAnimalSetPlaysVariantsOneToEightAtTheirPitch) {
    Prefs::setString("curAnimalSound", "pig");
    AudioManager* m = makeTable();
    m->Play("pig_3"); // what the picker does on a choice: pig_3 now has its entry's pitch
    // Moves the music and pig_3 off position zero. The loop below recognises the sound just
    // started by its position being exactly 0.
    device().render(64);
    std::map<std::string, int> heard;
    LogCapture log;
    for (int i = 0; i < 400; ++i) {
        m->PlayRandomRange("click");
        std::string started;
        for (Sound& s : m->sounds)
            if (s.source->isPlaying() && s.source->time() == 0.0) started = s.name;
        ASSERT_FALSE(started.empty());
        ASSERT_EQ(log.lines().back().text, "000000000:" + started);
        EXPECT_EQ(log.lines().back().level, LogLevel::Info);
        AudioSource* p = player(m, started);
        // The effect volume is unset, so its default 0.5 is divided out. The tolerance is the 5%
        // variation plus 0.005 for measuring.
        const float volume = volumeOf(m, p) / 0.5f;
        EXPECT_NEAR(volume, 1.0f, 0.055f);
        EXPECT_NEAR(pitchOf(p), started == "pig_3" ? 1.3f : 1.0f, 0.002f) << started;
        ++heard[started];
    }
    EXPECT_EQ(log.count(LogLevel::Warning), 0) << "no variant outside 1 to 8 was asked for";
    ASSERT_EQ(heard.size(), 8u);
    // 400 draws over eight variants average 50 each, so more than 25 is a loose bound that still
    // catches a variant that is rarely or never drawn.
    for (int n = 1; n <= 8; ++n) EXPECT_GT(heard["pig_" + std::to_string(n)], 25) << n;
}

TEST_F(AudioManagerTest, AStoredSetWithoutEntriesStaysSilentWithTheWarning) {
    Prefs::setString("curAnimalSound", "unicorn");
    AudioManager* m = makeTable();
    LogCapture log;
    m->PlayRandomRange("click");
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].text.rfind("000000000:unicorn_", 0), 0u);
    // substr(10) removes the nine zeros and the colon, leaving the name that was asked for, such
    // as "unicorn_5". The warning must name the same variant.
    EXPECT_EQ(log.lines()[1].text, "Sound: " + log.lines()[0].text.substr(10) + " not found!");
    for (Sound& s : m->sounds) {
        EXPECT_EQ(s.source->isPlaying(), s.name == "bgmusic") << s.name;
    }
}

TEST_F(AudioManagerTest, PauseHoldsTheSoundAfterSettingItsEntryVolume) {
    AudioManager* m = makeTable();
    m->Play("click2");
    device().render(kRate / 10);
    m->Pause("click2");
    AudioSource* p = player(m, "click2");
    EXPECT_FALSE(p->isPlaying());
    EXPECT_NEAR(p->time(), 0.1, 0.002);
    // Play had set the default effect volume of 0.5. Pause replaces it with the entry's 0.75,
    // varied by up to 5%, and varies the pitch likewise.
    EXPECT_NEAR(p->volume(), 0.75f, 0.75f * 0.05f + 1e-6f);
    EXPECT_NEAR(p->pitch(), 1.0f, 0.05f + 1e-6f);
}

TEST_F(AudioManagerTest, ASecondTableRemovesItselfWhileTheMusicGoesOn) {
    AudioManager* first = makeTable();
    device().render(kRate / 2);
    const double at = first->bgMusic->time();
    const std::size_t voices = device().voiceCount();

    SceneManager::registerSimpleScene("AudioSecondTable", [](Scene&) {
        // The second music clip is louder on purpose: at volume 0.5 it would peak at 0.45, where
        // the first table's music gives 0.2.
        std::vector<Sound> other = {entry("bgmusic", 0.9f, 2.0), entry("click2")};
        GameObject::create("AudioManager")->addComponent<AudioManager>(other, std::make_shared<AudioMixerGroup>("x"));
    });
    ASSERT_TRUE(run.loadScene("AudioSecondTable"));
    run.step(2);

    EXPECT_EQ(AudioManager::instance.get(), first);
    EXPECT_EQ(findObjectsOfType<AudioManager>().size(), 1u);
    EXPECT_EQ(device().voiceCount(), voices) << "the second table made no players";
    EXPECT_TRUE(first->bgMusic->isPlaying());
    EXPECT_NEAR(first->bgMusic->time(), at, 0.001) << "no restart";
    std::vector<float> out = device().render(2048);
    EXPECT_NEAR(*std::max_element(out.begin(), out.end()), 0.5f * kMusicLevel, 0.002f);
    EXPECT_NEAR(first->bgMusic->time(), at + 2048.0 / kRate, 0.001);
}

TEST_F(AudioManagerTest, PersistentTableHoldsTheWholeBank) {
    AudioManager* m = AudioManager::createPersistent();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(AudioManager::createPersistent(), m) << "made once";
    EXPECT_EQ(m->gameObject()->name(), "AudioManager");
    EXPECT_EQ(m->gameObject()->scene(), &run.engine().persistentScene());

    std::vector<std::string> required = {"bgmusic", "click2", "close", "win", "win1", "dian", "click", "celebrate"};
    for (const char* set : {"cat", "dog", "pig", "bird", "qier", "haishi", "piano"})
        for (int n = 1; n <= 8; ++n) required.push_back(std::string(set) + "_" + std::to_string(n));
    for (const std::string& name : required) {
        auto hits = std::count_if(m->sounds.begin(), m->sounds.end(), [&](const Sound& s) { return s.name == name; });
        EXPECT_EQ(hits, 1) << name;
    }
    // Together with the count of one for each name, this rules out extra entries: 8 single sounds
    // and 7 sets of 8 make 64.
    EXPECT_EQ(m->sounds.size(), required.size());
    ASSERT_TRUE(m->bgMusic);
    EXPECT_TRUE(m->bgMusic->loop());
    // The music begins at the component's start, which needs a step; makeTable does this for the
    // other tests.
    run.step();
    EXPECT_TRUE(m->bgMusic->isPlaying());
    EXPECT_NEAR(m->bgMusic->volume(), 0.5f, 1e-6f);
}

} // namespace
