// Host callbacks: delivered by name on the main thread in a later frame than the one that
// posted them, never inside the posting call; skipped with a log line when the object is gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MethodTable.h"
#include "engine/core/World.h"
#include "engine/platform/HostCallbackQueue.h"
#include "engine/platform/RecordingHost.h"
#include "engine/core/Engine.h"

using engine::HostCallbackQueue;

namespace {

// Shared by the listener and the tests. Each callback appends its name and the frame it ran in, so
// one comparison checks order and timing together. It outlives a single test, which is why the
// fixture empties it first.
std::vector<std::string> journal;

/// Answers "done" (noting its argument) and "again" (which posts "done" once more).
class Listener final : public engine::Component {
    GM_COMPONENT(Listener)
public:
    void done(const std::string& arg) {
        journal.push_back("done(" + arg + ")@" + std::to_string(engine::Engine::current().frameCount()));
    }
    void again() {
        journal.push_back("again@" + std::to_string(engine::Engine::current().frameCount()));
        // Runs while a callback is being delivered, so this post must wait for the following frame
        // instead of joining the current delivery.
        HostCallbackQueue::current().post(gameObject(), "done", "later");
    }
    const engine::MethodTable& methods() const override {
        static const engine::MethodTable table{engine::method("done", &Listener::done),
                                               engine::method("again", &Listener::again)};
        return table;
    }
};

class HostCallbackTest : public ::testing::Test {
protected:
    HostCallbackTest() {
        journal.clear();
        target = engine::GameObject::create("Target");
        target->addComponent<Listener>();
        run.step();
    }
    // Declared before the runner, so it is constructed earlier and destroyed later, and capture
    // spans the engine's whole life.
    engine::LogCapture log;
    engine::HeadlessRunner run;
    engine::GameObject* target = nullptr;
};

TEST_F(HostCallbackTest, DeliveredInTheNextFrameAndACallbackPostedByOneWaitsAFrameMore) {
    // Expected frames are relative to this one: if it is 1, the journal must read again@2,
    // done(x)@2, done(later)@3.
    const uint64_t now = run.engine().frameCount();
    engine::RecordingHost host;
    // One callback goes in by object name and the next by pointer; the expected journal shows that
    // both keep their posting order.
    host.deliver("Target", "again");
    HostCallbackQueue::current().post(target, "done", "x");
    EXPECT_TRUE(journal.empty());
    run.step();
    run.step();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"again@" + std::to_string(now + 1), "done(x)@" + std::to_string(now + 1),
                                        "done(later)@" + std::to_string(now + 2)}));
    EXPECT_EQ(HostCallbackQueue::current().pending(), 0u);
}

TEST_F(HostCallbackTest, GoneOrUnknownObjectsAreSkippedWithALogLine) {
    HostCallbackQueue::current().post(target, "done");
    engine::RecordingHost().deliver("Nobody", "done");
    // Destroyed after the post, so the callback is already queued when its object goes. "Nobody"
    // never existed, yet it must give the same message.
    engine::destroy(target);
    run.step(2);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "callback Target.done skipped: the object is gone"), 1);
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "callback Nobody.done skipped: the object is gone"), 1);
}

} // namespace
