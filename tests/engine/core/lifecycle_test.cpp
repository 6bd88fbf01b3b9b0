/*
 * Checks when component hooks run as objects are created, hidden, shown, disabled and destroyed.
 * Recorder components write each hook call into a journal as "name.hook", and comparing whole
 * journals catches missing, repeated and misplaced calls alike. Showing, hiding and enabling take
 * effect inside the call itself, whereas start and the updates wait for a step. Destruction is
 * queued and carried out at the end of the frame, so handles are tested on both sides of a step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "Recorder.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/core/Ref.h"

using engine::GameObject;
using engine::HeadlessRunner;
using engine::Ref;
using Journal = std::vector<std::string>;

TEST(Lifecycle, HooksRunInOrderAndStartPrecedesFirstUpdate) {
    Journal j;
    HeadlessRunner run;
    GameObject* obj = GameObject::create("a");
    obj->addComponent<Recorder>(&j, "a");
    // Made in a live scene: awake and onEnable at once, start only in the next frame.
    EXPECT_EQ(j, (Journal{"a.awake", "a.onEnable"}));
    // Two frames, to show that start comes once and is not repeated before the second update.
    run.step(2);
    EXPECT_EQ(j, (Journal{"a.awake", "a.onEnable", "a.start", "a.update", "a.lateUpdate", "a.update", "a.lateUpdate"}));
}

TEST(Lifecycle, InactiveObjectsWakeOnlyWhenShownAndNeverUpdateWhileHidden) {
    Journal j;
    HeadlessRunner run;
    GameObject* parent = GameObject::create("parent");
    // The parent is hidden before the child exists, so the child is never live and its component's
    // awake has to wait.
    parent->setActive(false);
    GameObject* child = GameObject::create("child", &parent->transform());
    auto* rec = child->addComponent<Recorder>(&j, "c");
    run.step(3);
    EXPECT_TRUE(j.empty()) << "a child of a hidden object must not wake";
    EXPECT_FALSE(child->activeInHierarchy());
    // activeSelf is the object's own flag; activeInHierarchy also depends on its ancestors.
    EXPECT_TRUE(child->activeSelf());

    parent->setActive(true);
    // Showing the parent wakes the child within the call; start is still missing because no frame
    // has run.
    EXPECT_EQ(j, (Journal{"c.awake", "c.onEnable"}));
    run.step(1);
    parent->setActive(false);
    run.step(2);
    EXPECT_EQ(j, (Journal{"c.awake", "c.onEnable", "c.start", "c.update", "c.lateUpdate", "c.onDisable"}));

    j.clear();
    parent->setActive(true);
    run.step(1);
    EXPECT_EQ(j, (Journal{"c.onEnable", "c.update", "c.lateUpdate"})) << "awake and start run once only";

    j.clear();
    // Disabling the component alone gives the same onDisable as hiding its object, and the frame
    // after it brings no update.
    rec->setEnabled(false);
    run.step(1);
    EXPECT_EQ(j, (Journal{"c.onDisable"}));
}

TEST(Lifecycle, DisabledBehaviourWakesButStartsOnlyWhenEnabled) {
    Journal j;
    HeadlessRunner run;
    GameObject* obj = GameObject::create("a");
    // On a live object addComponent would call onEnable at once, before setEnabled(false) could be
    // reached. Hiding the object first leaves time to disable the component before it wakes.
    obj->setActive(false);
    auto* rec = obj->addComponent<Recorder>(&j, "a");
    rec->setEnabled(false);
    obj->setActive(true);
    run.step(1);
    // Awake depends only on the object being active; onEnable, start and the updates also need the
    // component enabled.
    EXPECT_EQ(j, (Journal{"a.awake"}));
    rec->setEnabled(true);
    run.step(1);
    EXPECT_EQ(j, (Journal{"a.awake", "a.onEnable", "a.start", "a.update", "a.lateUpdate"}));
}

TEST(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndEmptiesHandles) {
    Journal j;
    HeadlessRunner run;
    GameObject* parent = GameObject::create("parent");
    GameObject* child = GameObject::create("child", &parent->transform());
    auto* rec = child->addComponent<Recorder>(&j, "c");
    // Updates are kept out of the journal, so the comparison at the end does not depend on how
    // many frames ran.
    rec->logUpdates = false;
    Ref<GameObject> childRef = child;
    Ref<Recorder> recRef = rec;
    run.step(1);

    engine::destroy(child);
    engine::destroy(child); // twice is harmless
    EXPECT_TRUE(childRef) << "still there until the end of the frame";
    EXPECT_EQ(parent->transform().childCount(), 1);
    EXPECT_TRUE(child->destroyQueued());
    run.step(1);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recRef);
    EXPECT_EQ(parent->transform().childCount(), 0);
    // One onDisable and one onDestroy, although destroy was called twice.
    EXPECT_EQ(j, (Journal{"c.awake", "c.onEnable", "c.start", "c.onDisable", "c.onDestroy"}));
}

TEST(Lifecycle, DestroyingAParentTakesItsSubtreeAndAComponentCanGoAlone) {
    Journal j;
    HeadlessRunner run;
    GameObject* root = GameObject::create("root");
    GameObject* mid = GameObject::create("mid", &root->transform());
    GameObject* leaf = GameObject::create("leaf", &mid->transform());
    Ref<GameObject> leafRef = leaf;
    auto* keep = root->addComponent<Recorder>(&j, "keep");
    auto* gone = root->addComponent<Recorder>(&j, "gone");
    keep->logUpdates = gone->logUpdates = false;
    engine::destroy(gone);
    engine::destroy(mid);
    engine::destroy(leaf); // already inside a destroyed subtree
    run.step(1);
    EXPECT_FALSE(leafRef);
    EXPECT_EQ(root->transform().childCount(), 0);
    // Only the component was destroyed, so its object lives on and lookup returns the one that is
    // left.
    EXPECT_EQ(root->getComponent<Recorder>(), keep);
    EXPECT_EQ(root->getComponents<Recorder>().size(), 1u);
}

TEST(Lifecycle, AnErrorInAHookIsLoggedAndTheFrameGoesOn) {
    struct Thrower : engine::Behaviour {
        GM_COMPONENT(Thrower)
    public:
        int updates = 0;

    protected:
        void update() override {
            ++updates;
            // Thrown after the count, so the counter shows that update was entered even though it
            // never finishes.
            throw std::runtime_error("boom");
        }
    };
    Journal j;
    HeadlessRunner run;
    engine::LogCapture log;
    auto* t = GameObject::create("t")->addComponent<Thrower>();
    // Made after the thrower, so it shows whether other objects still get their update in a frame
    // where a hook failed.
    GameObject::create("r")->addComponent<Recorder>(&j, "r");
    run.step(2);
    // Two calls in two frames: a component that throws is not switched off, and each throw logs
    // its own error.
    EXPECT_EQ(t->updates, 2);
    EXPECT_EQ(log.count(engine::LogLevel::Error, "boom"), 2);
    EXPECT_EQ(std::count(j.begin(), j.end(), "r.update"), 2);
}
