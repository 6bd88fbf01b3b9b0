/*
 * Checks tasks and delayed calls by stepping a headless engine frame by frame. Worker's coroutines
 * leave marks in its log, or in a list passed in, so content and order tell in which frame each
 * wait ended. A test makes the runner first, then a Worker, starts work on it, steps, and compares
 * the marks or the scheduler's counts. Between steps the frame count stands still, so work started
 * there carries the number of the last frame.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/tasks/Task.h"
#include "engine/core/Engine.h"
#include "engine/tasks/TaskScheduler.h"
#include "engine/core/Behaviour.h"

using engine::GameObject;
using engine::HeadlessRunner;
using engine::Task;

namespace {

struct Worker : engine::Behaviour {
    GM_COMPONENT(Worker)
public:
    std::vector<std::string> log;

    Task waitSeconds(float s) {
        log.push_back("begin");
        co_await engine::seconds(s);
        log.push_back("after " + std::to_string(engine::Time::frameCount()));
    }
    Task countFrames(int n) {
        for (int i = 0; i < n; ++i) {
            log.push_back("frame " + std::to_string(engine::Time::frameCount()));
            co_await engine::nextFrame();
        }
    }
    Task inner() {
        co_await engine::nextFrame();
        log.push_back("inner");
        throw std::runtime_error("inner failed");
    }
    Task outer() {
        try {
            // The subtask's exception comes out of this co_await, so an ordinary catch handles it
            // and outer goes on to its next wait.
            co_await inner();
        } catch (const std::exception& e) {
            log.push_back(std::string("caught ") + e.what());
        }
        co_await engine::nextFrame();
        log.push_back("outer done");
    }
    Task failing() {
        co_await engine::nextFrame();
        throw std::runtime_error("step failed");
    }
    Task until(bool* flag) {
        // The lambda copies the pointer, not the bool: the caller's flag must outlive the wait.
        co_await engine::waitUntil([flag] { return *flag; });
        log.push_back("flag");
    }

    /// Keeps `id` in its frame over `frames` frames (partly inside a subtask), then reports it.
    Task holdId(int id, int frames, std::vector<int>* out) {
        // Lives in the coroutine frame across the waits below. Were two tasks given the same
        // frame, one id would overwrite the other and show in the list.
        const int mine = id;
        // With frames = 100 the first 50 waits happen in holdFrames, so a task ended early is
        // suspended inside the subtask.
        co_await holdFrames(frames / 2);
        for (int i = frames / 2; i < frames; ++i) co_await engine::nextFrame();
        out->push_back(mine);
    }
    Task holdFrames(int frames) {
        for (int i = 0; i < frames; ++i) co_await engine::nextFrame();
    }

    const engine::MethodTable& methods() const override {
        // Delayed calls go by name, and this table ties the name to the method. A name not listed
        // here runs nothing and gives a warning.
        static const engine::MethodTable table{engine::method("hidePen", &Worker::hidePen)};
        return table;
    }
    void hidePen() { log.push_back("hidePen at " + std::to_string(engine::Time::frameCount())); }
};

} // namespace

TEST(Tasks, SecondsAndFramesResumeWhenDue) {
    HeadlessRunner run(0.1f);
    auto* w = GameObject::create("w")->addComponent<Worker>();
    run.step(1); // frame 1
    w->startTask(w->waitSeconds(0.5f));
    EXPECT_EQ(w->log, (std::vector<std::string>{"begin"})) << "a task runs at once up to its first wait";
    run.step(4); // frames 2..5: 0.4 s have passed
    EXPECT_EQ(w->log.size(), 1u);
    run.step(1); // frame 6: 0.5 s
    EXPECT_EQ(w->log.back(), "after 6");

    w->log.clear();
    w->startTask(w->countFrames(3));
    run.step(5);
    // The first entry is written at once, still in frame 6. Frame 9 only ends the loop, which
    // brings the count to 0.
    EXPECT_EQ(w->log, (std::vector<std::string>{"frame 6", "frame 7", "frame 8"}));
    EXPECT_EQ(run.engine().tasks().taskCount(w), 0);
}

TEST(Tasks, WholeSecondsOnASixtiethStepDoNotSlipAFrame) {
    // 1/60 has no exact binary form, so sixty added steps may miss 1.0 by a rounding error; the
    // wait must still end in frame 60, not 61.
    HeadlessRunner run(1.0f / 60.0f);
    auto* w = GameObject::create("w")->addComponent<Worker>();
    w->startTask(w->waitSeconds(1.0f)); // started before frame 1
    run.step(59);
    EXPECT_EQ(w->log.size(), 1u);
    run.step(1);
    EXPECT_EQ(w->log.back(), "after 60");
}

TEST(Tasks, StopWithTheirOwnerButNotWhenItIsHidden) {
    HeadlessRunner run;
    GameObject* obj = GameObject::create("pen");
    auto* w = obj->addComponent<Worker>();
    w->startTask(w->countFrames(100));
    obj->setActive(false);
    run.step(3);
    EXPECT_EQ(w->log.size(), 4u) << "hiding the owner does not stop its task";
    EXPECT_EQ(run.engine().tasks().taskCount(w), 1);

    engine::destroy(obj);
    run.step(3);
    EXPECT_EQ(run.engine().tasks().taskCount(), 0);
}

TEST(Tasks, StoppedByIdErrorsEndOnlyTheirTaskAndSubtasksPropagate) {
    HeadlessRunner run;
    engine::LogCapture log;
    auto* w = GameObject::create("w")->addComponent<Worker>();
    auto id = w->startTask(w->countFrames(100));
    w->startTask(w->failing());
    w->startTask(w->outer());
    // In frame 1 failing() and inner() both throw: the first error is logged, the second is caught
    // by outer(), which then ends in frame 2.
    run.step(1);
    w->stopTask(id);
    run.step(3);
    EXPECT_EQ(log.count(engine::LogLevel::Error, "step failed"), 1);
    EXPECT_NE(std::find(w->log.begin(), w->log.end(), "caught inner failed"), w->log.end());
    EXPECT_EQ(w->log.back(), "outer done");
    // One entry at the start and one in frame 1; the stop comes before frame 2.
    EXPECT_EQ(std::count_if(w->log.begin(), w->log.end(), [](auto& s) { return s.rfind("frame", 0) == 0; }), 2)
        << "the stopped task ran only before it was stopped";
}

TEST(Tasks, FramesOfTasksEndedByTheirOwnersDestructionEachServeOneNewTask) {
    // Task frames are reused: frames freed by a destroyed owner (some of them suspended inside
    // a subtask) and by a task never started must each go to exactly one new task.
    HeadlessRunner run;
    std::vector<int> out;
    GameObject* first = GameObject::create("first");
    auto* a = first->addComponent<Worker>();
    for (int id = 1; id <= 3; ++id) a->startTask(a->holdId(id, 100, &out));
    run.step(2);
    engine::destroy(first);
    run.step(1);
    auto* b = GameObject::create("second")->addComponent<Worker>();
    { Task neverStarted = b->holdId(9, 1, &out); }
    // Six frames are 3 waits in the subtask and 3 in holdId, so 8 steps are enough. Ids 1 to 3 and
    // 9 must stay out of the list, as their tasks never reach the push.
    for (int id = 4; id <= 8; ++id) b->startTask(b->holdId(id, 6, &out));
    run.step(8);
    EXPECT_EQ(out, (std::vector<int>{4, 5, 6, 7, 8})) << "each task kept its own frame";
    EXPECT_EQ(run.engine().tasks().taskCount(), 0);
}

TEST(Tasks, WaitUntilResumesInTheFrameAfterItHolds) {
    HeadlessRunner run;
    bool flag = false;
    auto* w = GameObject::create("w")->addComponent<Worker>();
    w->startTask(w->until(&flag));
    run.step(3);
    EXPECT_TRUE(w->log.empty());
    flag = true;
    run.step(1);
    EXPECT_EQ(w->log, (std::vector<std::string>{"flag"}));
}

TEST(DelayedCalls, RunOnceAfterTheDelayAndNotForADestroyedOwner) {
    HeadlessRunner run(0.1f);
    engine::LogCapture log;
    GameObject* a = GameObject::create("a");
    auto* w = a->addComponent<Worker>();
    w->invoke("hidePen", 1.0f);
    EXPECT_TRUE(w->isInvoking("hidePen"));
    // Ten steps of 0.1 s reach the delay; the two more would show a call that repeats.
    run.step(12);
    EXPECT_EQ(w->log, (std::vector<std::string>{"hidePen at 10"}));
    EXPECT_FALSE(w->isInvoking());

    w->invoke("hidePen", 0.5f);
    w->invoke("hidePen", 0.5f);
    // Drops both pending calls of that name: 0.6 s later the log still holds just its one earlier
    // entry.
    w->cancelInvoke("hidePen");
    w->invoke("noSuchMethod", 0.0f);
    run.step(6);
    EXPECT_EQ(w->log.size(), 1u);
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "noSuchMethod"), 1);

    auto* gone = GameObject::create("b")->addComponent<Worker>();
    gone->invoke("hidePen", 0.2f);
    engine::destroy(gone->gameObject());
    run.step(4);
    EXPECT_EQ(run.engine().tasks().isInvoking(gone), false);
}

TEST(Tasks, TheNextWakeIsTheSoonestWaitAndTheIdleClockBringsItDue) {
    HeadlessRunner run(0.1f);
    engine::TaskScheduler& tasks = run.engine().tasks();
    EXPECT_GT(tasks.secondsToNextWake(0.05), 1e6) << "nothing waits";
    auto* w = GameObject::create("w")->addComponent<Worker>();
    run.step(1);
    // The clock is at 0.1 s, so this wait is due at 3.1 s and the call below at 1.1 s, 1.0 s from
    // now.
    w->startTask(w->waitSeconds(3.0f));
    w->invoke("hidePen", 1.0f);
    EXPECT_NEAR(tasks.secondsToNextWake(0.05), 1.0, 1e-9) << "the delayed call comes first";
    bool flag = false;
    w->startTask(w->until(&flag));
    EXPECT_NEAR(tasks.secondsToNextWake(0.05), 0.05, 1e-9) << "a condition is asked at the poll step";
    flag = true;
    // Ends the condition wait and brings the clock to 0.2 s, 0.9 s short of the call. The
    // tolerance below is wider because 0.1f is about 1.5e-9 off 0.1.
    run.step(1);
    // A loop that slept through 2.9 s moves the clock on by as much: the wait comes due at once.
    EXPECT_NEAR(tasks.secondsToNextWake(0.05), 0.9, 1e-6);
    run.engine().passIdleTime(2.9);
    run.step(1);
    // Both come due in frame 3, and the waiting task resumes before the delayed call runs,
    // although the call was due earlier.
    EXPECT_EQ(w->log, (std::vector<std::string>{"begin", "flag", "after 3", "hidePen at 3"}));
    w->startTask(w->countFrames(2));
    EXPECT_EQ(tasks.secondsToNextWake(0.05), 0.0) << "a task waiting for the next frame";
}
