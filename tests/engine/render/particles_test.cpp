/*
 * Runs particle systems through whole engine frames at a fixed 1/60 s and checks when bursts
 * appear, fade, repeat and stop. The fixture builds one six-particle sparkle that waits for
 * play(), and tests move time on with run.step() or run.runFor(). Results are read in two places:
 * from the system itself, and from the last frame the recording backend received, whose particle
 * count sums the systems in the scene. Expected counts follow from start delay, cycle length and
 * lifetime, so changing the fixture's timings shifts them.
 */
#include <gtest/gtest.h>

#include "RecordingBackend.h"
#include "engine/core/GameObject.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/core/Engine.h"

using namespace engine;

namespace {

// The game's sparkle, counting the frames it is updated.
class CountedSparkle : public ParticleSystem {
    GM_COMPONENT(CountedSparkle)

public:
    int updates = 0;

protected:
    // Counts before forwarding, so a frame in which the engine leaves the component out shows as
    // an unchanged `updates`.
    void update() override {
        ++updates;
        ParticleSystem::update();
    }
};

class Particles : public ::testing::Test {
protected:
    Particles() : backend(rendertest::record()) {
        GameObject::create("cam")->addComponent<Camera>();
        ps = make("sparkle", 6);
        // Setting these after make() has shown the object is early enough, because nothing plays
        // yet. With a 1 s cycle and a 0.5 s lifetime, a looping system is empty for the second
        // half of each cycle.
        ps->settings().duration = 1.0f;
        ps->settings().lifetime = 0.5f;
    }
    // Set up while hidden, the way scenes are built: awake runs once it is shown.
    static ParticleSystem* make(const std::string& name, int burst, bool playOnAwake = false) {
        GameObject* o = GameObject::create(name);
        o->setActive(false);
        o->transform().setPosition({1, 2, 3});
        auto* p = o->addComponent<ParticleSystem>();
        // Has to be set before setActive(true) below, since that is when awake runs.
        p->setPlayOnAwake(playOnAwake);
        p->settings().burstCount = burst;
        o->setActive(true);
        return p;
    }
    // Counts at the end of each of `frames` fixed 1/60 s frames.
    std::vector<int> counts(int frames) {
        std::vector<int> out;
        for (int i = 0; i < frames; ++i) {
            run.step();
            out.push_back(ps->particleCount());
        }
        return out;
    }

    // Declared before `backend`, so the runner is already constructed when the initialiser of
    // `backend` calls record().
    HeadlessRunner run{1.0f / 60.0f, Engine::Config{42}};
    rendertest::RecordingBackend& backend;
    ParticleSystem* ps = nullptr;
};

TEST_F(Particles, StartDelayHoldsTheFirstBurst) {
    ps->setStartDelay(0.25f);
    ps->play();
    std::vector<int> c = counts(30);
    // Frame k ends at (k+1)/60 s: nothing before 0.25 s, a full burst after.
    EXPECT_EQ(c[13], 0);
    // c[14] is left out because that frame ends at 15/60 s, exactly the delay, where rounding
    // could decide either way. c[13] ends at about 0.233 s and c[15] at about 0.267 s.
    EXPECT_EQ(c[15], 6);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting()) << "without loop it emits once";
    // Particles carry the moment the burst was due, not the end of the frame that emitted them.
    for (const auto& p : ps->particles()) EXPECT_NEAR(p.emitTime, 0.25f, 1e-4f);
}

TEST_F(Particles, LoopingRepeatsEveryCycleUntilStopped) {
    ps->setLoop(true);
    ps->play();
    run.runFor(3.05f);
    // Bursts at 0, 1, 2 and 3 s; each lives half a second.
    EXPECT_EQ(ps->particleCount(), 6);
    // Now at 3.65 s: the burst of 3 s faded at 3.5 s and the next is not due before 4 s.
    run.runFor(0.6f);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->stop();
    run.runFor(1.0f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(Particles, PlayWhilePlayingKeepsTheRhythm) {
    ps->setLoop(true);
    ps->play();
    run.runFor(0.7f);
    // If play() restarted the system, this delay would put the next burst at 0.7 + 0.5 = 1.2 s and
    // the count at 1.05 s would be 0.
    ps->setStartDelay(0.5f);
    ps->play();
    run.runFor(0.35f); // t = 1.05: the cycle started at 0 s emitted at 1 s
    EXPECT_EQ(ps->particleCount(), 6);
}

TEST_F(Particles, StaggeredWaveReachesTheRendererInOrder) {
    std::vector<ParticleSystem*> wave;
    for (int i = 0; i < 3; ++i) {
        auto* p = make("d" + std::to_string(i), 2);
        p->setStartDelay(0.1f * static_cast<float>(i));
        p->setLoop(true);
        p->play();
        wave.push_back(p);
    }
    // Delays are 0, 0.1 and 0.2 s and the checks fall at 0.05, 0.15 and 0.25 s, between the
    // bursts. The totals add up only while the first pair is still alive at the last check.
    run.runFor(0.05f);
    EXPECT_EQ(backend.frames.back().particles, 2u);
    run.runFor(0.1f);
    EXPECT_EQ(backend.frames.back().particles, 4u);
    run.runFor(0.1f);
    EXPECT_EQ(backend.frames.back().particles, 6u);
    uint64_t v = backend.frames.back().particlesVersion;
    run.step();
    EXPECT_EQ(backend.frames.back().particlesVersion, v) << "no upload while nothing is emitted";
}

TEST_F(Particles, HidingTheObjectClearsItsParticles) {
    ps->play();
    run.step();
    EXPECT_EQ(backend.frames.back().particles, 6u);
    ps->gameObject()->setActive(false);
    // Far less than the 0.5 s lifetime has passed, so the particles are gone through hiding, not
    // fading.
    run.step();
    EXPECT_EQ(backend.frames.back().particles, 0u);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(Particles, AFinishedBurstCostsNothingUntilItPlaysAgain) {
    GameObject* o = GameObject::create("gem sparkle");
    o->setActive(false);
    auto* s = o->addComponent<CountedSparkle>();
    s->setPlayOnAwake(false);
    s->settings().burstCount = 6;
    s->settings().lifetime = 0.5f;
    o->setActive(true);
    run.runFor(0.5f);
    EXPECT_EQ(s->updates, 0) << "never played: not updated";

    // The second round shows that play() brings back the updates that ended with the first burst.
    for (int round = 0; round < 2; ++round) {
        s->play();
        run.step();
        EXPECT_EQ(s->particleCount(), 6);
        EXPECT_EQ(backend.frames.back().particles, 6u);
        run.runFor(0.6f);
        EXPECT_FALSE(s->isPlaying());
        EXPECT_EQ(backend.frames.back().particles, 0u);
        // Clearing a vector keeps its capacity, so zero here requires the storage itself to be
        // released.
        EXPECT_EQ(s->particles().capacity(), 0u) << "the faded particles' memory is given back";
        int updates = s->updates;
        run.runFor(1.0f);
        EXPECT_EQ(s->updates, updates) << "round " << round << ": updated after the burst faded";
        // Hidden and shown while quiet, it stays quiet and plays again.
        o->setActive(false);
        o->setActive(true);
        run.runFor(0.2f);
        EXPECT_EQ(s->updates, updates);
    }

    // The win wave: quiet gems loop again from their delays.
    s->setLoop(true);
    s->setStartDelay(0.25f);
    s->play();
    run.runFor(0.3f);
    EXPECT_EQ(s->particleCount(), 6);
    // At 1.3 s the burst of 0.25 s has been gone since 0.75 s, so six particles can only come from
    // a later one.
    run.runFor(1.0f);
    EXPECT_EQ(s->particleCount(), 6) << "the next cycle's burst";
    EXPECT_TRUE(s->isEmitting());
}

TEST_F(Particles, PlayOnAwakeStartsByItself) {
    ParticleSystem* p = make("auto", 3, true);
    run.step();
    EXPECT_GT(p->particleCount(), 0);
}

} // namespace
