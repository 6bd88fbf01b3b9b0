/*
 * Feeds a pacer hand-made frames with invented clock times, so pacing rules are checked without a
 * window or real waiting. Each test fills in a Frame, passes it to afterFrame, then reads back the
 * sleep, shimmer or screensaver answer. The pacer carries state from one frame to the next, so the
 * order of the calls and their rising times are part of each check.
 */
#include <gtest/gtest.h>

#include "engine/app/FramePacer.h"

using engine::FramePacer;

namespace {

// Sets only the time and leaves the other fields at their defaults, so a test turns on just the
// cause it examines.
FramePacer::Frame still(double now) {
    FramePacer::Frame f;
    f.now = now;
    return f;
}

TEST(FramePacer, AnythingThatMovesRunsTheNextFrameAtOnce) {
    struct Case {
        const char* what;
        void (*set)(FramePacer::Frame&);
    };
    const Case cases[] = {
        {"input", [](FramePacer::Frame& f) { f.input = true; }},
        {"a change on screen", [](FramePacer::Frame& f) { f.changed = true; }},
        {"live particles", [](FramePacer::Frame& f) { f.particles = true; }},
        {"a load", [](FramePacer::Frame& f) { f.loading = true; }},
        {"a task that waits for the next frame", [](FramePacer::Frame& f) { f.nextWake = 0; }},
    };
    // A new pacer per case keeps one cause from affecting the next; the still frame at 100 first
    // proves that it would sleep.
    for (const Case& c : cases) {
        FramePacer pacer;
        pacer.afterFrame(still(100));
        ASSERT_GT(pacer.sleepFor(), 0) << c.what;
        FramePacer::Frame f = still(101);
        c.set(f);
        pacer.afterFrame(f);
        EXPECT_EQ(pacer.sleepFor(), 0) << c.what;
        EXPECT_TRUE(pacer.moving()) << c.what;
    }
}

TEST(FramePacer, AStillScreenSleepsUntilTheNextWaitComesDueAtMostHalfASecond) {
    FramePacer pacer;
    FramePacer::Frame f = still(10);
    // A delay counted from the frame, not a clock time: with now at 10, the expected sleep is 0.2.
    f.nextWake = 0.2;
    pacer.afterFrame(f);
    EXPECT_DOUBLE_EQ(pacer.sleepFor(), 0.2);
    f.nextWake = 1e30;
    pacer.afterFrame(f);
    EXPECT_DOUBLE_EQ(pacer.sleepFor(), FramePacer::kLongestSleep);
}

TEST(FramePacer, GemsShimmerAfterMovementThenFadeOutAndTheLastFadedFrameRunsToo) {
    FramePacer pacer;
    FramePacer::Frame f = still(0);
    f.gems = true;
    f.input = true;
    pacer.afterFrame(f);
    f.input = false;
    double t = 0;
    auto at = [&](double now) {
        t = now;
        f.now = now;
        pacer.afterFrame(f);
    };
    at(1.0);
    EXPECT_EQ(pacer.shimmer(), 1.0f);
    EXPECT_EQ(pacer.sleepFor(), 0);
    // Halfway through the fade, counted from the input at time 0, hence a strength of 0.5.
    at(FramePacer::kShimmerHold + FramePacer::kShimmerFade / 2);
    EXPECT_NEAR(pacer.shimmer(), 0.5f, 1e-4);
    EXPECT_EQ(pacer.sleepFor(), 0);
    at(FramePacer::kShimmerHold + FramePacer::kShimmerFade + 0.01);
    EXPECT_EQ(pacer.shimmer(), 0.0f);
    EXPECT_EQ(pacer.sleepFor(), 0) << "the frame that draws the gems without flashes";
    at(t + 1.0 / 60);
    EXPECT_GT(pacer.sleepFor(), 0);
    // Movement brings the flashes back at once.
    f.input = true;
    at(t + 1);
    EXPECT_EQ(pacer.shimmer(), 1.0f);
}

TEST(FramePacer, AHiddenWindowRunsWhatMovesTenTimesASecond) {
    FramePacer pacer;
    FramePacer::Frame f = still(5);
    f.hidden = true;
    f.changed = true;
    pacer.afterFrame(f);
    EXPECT_DOUBLE_EQ(pacer.sleepFor(), FramePacer::kHiddenStep);
    f.changed = false;
    f.now = 50;
    pacer.afterFrame(f);
    EXPECT_DOUBLE_EQ(pacer.sleepFor(), FramePacer::kLongestSleep);
}

} // namespace

TEST(FramePacer, TheScreensaverIsHeldOffOnlyWhileThingsMoveAndAWhileAfter) {
    FramePacer pacer;
    FramePacer::Frame f = still(0);
    f.changed = true; // a replay draws
    pacer.afterFrame(f);
    EXPECT_TRUE(pacer.holdsScreenSaver());
    f.changed = false;
    // This still frame must not restart the hold, which counts from the change at 0; otherwise the
    // next check, 0.2 later, would fall inside a new hold.
    f.now = FramePacer::kScreenSaverHold - 0.1;
    pacer.afterFrame(f);
    EXPECT_TRUE(pacer.holdsScreenSaver());
    f.now = FramePacer::kScreenSaverHold + 0.1;
    pacer.afterFrame(f);
    EXPECT_FALSE(pacer.holdsScreenSaver()) << "a still screen lets it come";
}
