/*
 * Exercises the object model: copying subtrees, placing transforms, keeping component lists,
 * looking objects up and sending messages by name. Each test builds its objects in the world of
 * its own HeadlessRunner, which must exist before the first object is created. Copies, transform
 * changes and lookups answer at once, so many checks need no frame. Destroyed objects and
 * components are removed in a step, though lookups may leave them out earlier. Copying is the most
 * delicate part, because handles into the copied subtree must move to the copy while others stay
 * as they were.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/epsilon.hpp>

#include "Recorder.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/core/Ref.h"

using engine::GameObject;
using engine::HeadlessRunner;
using engine::Ref;
using engine::Transform;

namespace {

// Holds handles the way game components do: to its own subtree and to outside objects.
struct Linker : engine::Behaviour {
    GM_COMPONENT(Linker)
public:
    Ref<GameObject> inside;
    // A handle to a component, so a copy has to pair up components as well as objects.
    Ref<Linker> insideComponent;
    Ref<GameObject> outside;
    // Handles in a container must be repointed one by one, since one list can mix inside and
    // outside targets.
    std::vector<Ref<GameObject>> list;
    // May hold a Ref in its captures, which no walk over the component's fields would find.
    std::function<GameObject*()> callback;
    std::string text;
};

// Compares each coordinate with a tolerance of 1e-4, because rotations by 90 degrees leave small
// rounding errors.
bool near(glm::vec3 a, glm::vec3 b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

} // namespace

TEST(Instantiate, RepointsHandlesInsideTheCopyAndKeepsOutsideOnes) {
    HeadlessRunner run;
    GameObject* outside = GameObject::create("outside");
    GameObject* tmpl = GameObject::create("button");
    GameObject* label = GameObject::create("label", &tmpl->transform());
    GameObject* deep = GameObject::create("deep", &label->transform());
    auto* deepLinker = deep->addComponent<Linker>();
    auto* link = tmpl->addComponent<Linker>();
    link->inside = label;
    link->insideComponent = deepLinker;
    link->outside = outside;
    link->list = {label, outside, deep};
    // The lambda captures this handle by value, so copying the std::function copies a Ref, and
    // that copy can be repointed. A captured raw pointer would go on naming the template's label.
    Ref<GameObject> captured = label;
    link->callback = [captured] { return captured.get(); };
    link->text = "7";
    tmpl->setTag("block");

    GameObject* copy = engine::instantiate(*tmpl);
    auto* cl = copy->getComponent<Linker>();
    ASSERT_NE(cl, nullptr);
    ASSERT_NE(cl, link);
    // The copied children are found by path from the copy's root, independently of the handles
    // being tested.
    GameObject* copyLabel = copy->transform().find("label")->gameObject();
    GameObject* copyDeep = copy->transform().find("label/deep")->gameObject();
    EXPECT_EQ(cl->inside.get(), copyLabel);
    EXPECT_EQ(cl->insideComponent.get(), copyDeep->getComponent<Linker>());
    EXPECT_EQ(cl->outside.get(), outside);
    ASSERT_EQ(cl->list.size(), 3u);
    EXPECT_EQ(cl->list[0].get(), copyLabel);
    EXPECT_EQ(cl->list[1].get(), outside);
    EXPECT_EQ(cl->list[2].get(), copyDeep);
    // Shows that the handle inside the closure was moved to the copy as well.
    EXPECT_EQ(cl->callback(), copyLabel);
    EXPECT_EQ(cl->text, "7");
    EXPECT_EQ(copy->tag(), "block");
    // The template is untouched.
    EXPECT_EQ(link->inside.get(), label);
    EXPECT_EQ(link->callback(), label);

    engine::destroy(tmpl);
    run.step(1);
    EXPECT_EQ(cl->inside.get(), copyLabel) << "the copy does not depend on the template";
}

TEST(Instantiate, AHandleConvertedToItsBaseTypeDuringACopyIsRepointedToo) {
    HeadlessRunner run;
    GameObject* original = GameObject::create("original");
    auto* originalLinker = original->addComponent<Linker>();
    GameObject* copy = GameObject::create("copy");
    auto* copyLinker = copy->addComponent<Linker>();
    Ref<Linker> derived = originalLinker;

    // Handles copied or converted while this context exists are the ones it can repoint. derived
    // was made earlier and so lies outside its reach.
    engine::CloneContext context;
    context.map(originalLinker, copyLinker);
    Ref<engine::Behaviour> base = derived; // made while the copy is under way
    // A second conversion, from a handle that still names the original: both links of the chain
    // must be repointed, not just the first.
    Ref<engine::Component> further = base;
    // Repointing is a step of its own, after the pairs are known. During a real copy a handle may
    // be copied before its target has a counterpart.
    context.remapAll();
    EXPECT_EQ(base.get(), copyLinker);
    EXPECT_EQ(further.get(), copyLinker);
    EXPECT_EQ(derived.get(), originalLinker) << "a handle made before the copy is left alone";
}

TEST(Instantiate, CopyWakesAtOnceUnlessHiddenAndKeepsPlacement) {
    std::vector<std::string> j;
    HeadlessRunner run;
    GameObject* tmpl = GameObject::create("gem");
    tmpl->addComponent<Recorder>(&j, "gem")->logUpdates = false;
    tmpl->transform().setLocalScale({2, 2, 2});
    // Drops the template's own awake and onEnable. The copied Recorder writes into the same
    // journal, so what follows comes from the copy.
    j.clear();
    GameObject* parent = GameObject::create("tile");
    parent->transform().setPosition({10, 0, 0});
    GameObject* copy = engine::instantiate(*tmpl, &parent->transform());
    EXPECT_EQ(j, (std::vector<std::string>{"gem.awake", "gem.onEnable"}));
    EXPECT_EQ(copy->transform().parent(), &parent->transform());
    // The template's local position is zero and is kept under the new parent, which puts the copy
    // at the parent's place.
    EXPECT_TRUE(near(copy->transform().position(), {10, 0, 0}));
    EXPECT_TRUE(near(copy->transform().localScale(), {2, 2, 2}));

    tmpl->setActive(false);
    // Hiding the template has just logged an onDisable, which must not be taken for a call from
    // the copy.
    j.clear();
    // The glm constructor takes w first, so this quaternion is no rotation.
    GameObject* hidden = engine::instantiate(*tmpl, glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(j.empty());
    // The copy inherits the template's hidden state, which is why none of its hooks ran.
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_TRUE(near(hidden->transform().position(), {1, 2, 3}));
}

TEST(Transform, WorldPlacementFollowsParentsAndReparentingKeepsWorldOrLocal) {
    HeadlessRunner run;
    GameObject* a = GameObject::create("a");
    GameObject* b = GameObject::create("b");
    GameObject* c = GameObject::create("c", &a->transform());
    a->transform().setPosition({1, 0, 0});
    a->transform().setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    a->transform().setLocalScale({2, 2, 2});
    c->transform().setLocalPosition({0, 0, 1});
    // Rotating +Z by 90 degrees about Y gives +X; scaled by 2 and moved by 1.
    EXPECT_TRUE(near(c->transform().position(), {3, 0, 0}));
    uint64_t v = c->transform().changeVersion();
    a->transform().setPosition({0, 5, 0});
    EXPECT_NE(c->transform().changeVersion(), v) << "a parent's move changes the child's version";
    // The offset from the parent is still (2, 0, 0), now added to (0, 5, 0).
    EXPECT_TRUE(near(c->transform().position(), {2, 5, 0}));

    b->transform().setPosition({-4, 0, 0});
    // With true the world place is kept and the local one recomputed: (2, 5, 0) minus the new
    // parent's (-4, 0, 0) gives (6, 5, 0). The new parent has scale 1, so the local scale has to
    // take over the factor 2 that came from the old one.
    c->transform().setParent(&b->transform(), true);
    EXPECT_TRUE(near(c->transform().position(), {2, 5, 0}));
    EXPECT_TRUE(near(c->transform().localPosition(), {6, 5, 0}));
    EXPECT_TRUE(near(c->transform().lossyScale(), {2, 2, 2}));

    // With false the local values stay as they are, and the world place changes with the parent.
    c->transform().setParent(&a->transform(), false);
    EXPECT_TRUE(near(c->transform().localPosition(), {6, 5, 0}));
    EXPECT_EQ(a->transform().childCount(), 1);
    EXPECT_EQ(b->transform().childCount(), 0);

    engine::LogCapture log;
    // c is a child of a at this point, so this would close a loop. The call is refused with one
    // logged error and a stays a root.
    a->transform().setParent(&c->transform());
    EXPECT_EQ(a->transform().parent(), nullptr) << "no cycles";
    EXPECT_EQ(log.count(engine::LogLevel::Error), 1);
}

TEST(Transform, CachedParentsFollowEveryAncestorAndAFirstChildStartsFromTheParentsPlace) {
    HeadlessRunner run;
    GameObject* a = GameObject::create("a");
    GameObject* b = GameObject::create("b", &a->transform());
    GameObject* c = GameObject::create("c", &b->transform());
    b->transform().setLocalPosition({0, 0, 1});
    c->transform().setLocalPosition({1, 0, 0});
    // Reading the position here makes the chain compute its matrices, so the changes below meet
    // values that are already cached.
    EXPECT_TRUE(near(c->transform().position(), {1, 0, 1}));
    // The grandparent moves and turns after the middle one's matrix was read.
    a->transform().setLocalPosition({0, 3, 0});
    a->transform().setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    // The turn takes (x, y, z) to (z, y, -x), so (1, 0, 1) becomes (1, 0, -1), and the move adds 3
    // to y. For the middle object (0, 0, 1) becomes (1, 0, 0) in the same way.
    EXPECT_TRUE(near(c->transform().position(), {1, 3, -1}));
    EXPECT_TRUE(near(b->transform().position(), {1, 3, 0}));

    // A leaf read (and so clean) becomes a parent: its first child sits at its place.
    GameObject* d = GameObject::create("d", &c->transform());
    d->transform().setLocalPosition({0, 1, 0});
    EXPECT_TRUE(near(d->transform().position(), {1, 4, -1}));
    // The parent moves after the child's place was read, so the child has to notice the change. c
    // now sits at b's place (1, 3, 0), and d is 1 above it.
    c->transform().setLocalPosition({0, 0, 0});
    EXPECT_TRUE(near(d->transform().position(), {1, 4, 0}));
    // Compared exactly, not with near: the fourth column of the matrix is the translation and must
    // be the same value that position() gives.
    EXPECT_EQ(glm::vec3(d->transform().localToWorld()[3]), d->transform().position());
}

TEST(Components, ManyOnOneObjectKeepTheirOrderThroughRemovalsAndAdditions) {
    HeadlessRunner run;
    struct Numbered : engine::Component {
        GM_COMPONENT(Numbered)
    public:
        // addComponent passes its arguments on to this constructor; the number then identifies the
        // component when the order is checked.
        explicit Numbered(int n) : number(n) {}
        int number;
    };
    GameObject* o = GameObject::create("o");
    std::vector<Numbered*> made;
    for (int i = 1; i <= 5; ++i) made.push_back(o->addComponent<Numbered>(i));
    // Asks the object anew on each call, so the same lambda shows the list before and after a
    // removal.
    auto numbers = [&] {
        std::vector<int> out;
        for (Numbered* n : o->getComponents<Numbered>()) out.push_back(n->number);
        return out;
    };
    EXPECT_EQ(numbers(), (std::vector<int>{1, 2, 3, 4, 5}));
    // Indexes into made are one less than the numbers: these two calls remove 2 and 4. The vector
    // keeps its old pointers, so later lines use only entries not yet destroyed.
    engine::destroy(made[1]);
    engine::destroy(made[3]);
    EXPECT_EQ(numbers(), (std::vector<int>{1, 3, 5})) << "queued ones are left out at once";
    run.step();
    EXPECT_EQ(o->components().size(), 3u);
    // The addition comes before the removal of 1 is carried out, so the list grows at its end
    // while an earlier entry is still queued.
    o->addComponent<Numbered>(6);
    engine::destroy(made[0]);
    run.step();
    EXPECT_EQ(numbers(), (std::vector<int>{3, 5, 6}));
    Ref<Numbered> last = o->getComponents<Numbered>().back();
    engine::destroy(o);
    run.step();
    EXPECT_FALSE(last) << "the object takes its components along";
}

TEST(Transform, ChildLookupByNameAndPathIncludesHiddenChildren) {
    HeadlessRunner run;
    GameObject* root = GameObject::create("Canvas");
    GameObject* panel = GameObject::create("panel", &root->transform());
    GameObject* hidden = GameObject::create("tip_text", &panel->transform());
    // A second child of the same name, to show that find returns the first in sibling order.
    GameObject::create("tip_text", &panel->transform());
    panel->setActive(false);
    EXPECT_EQ(root->transform().find("panel/tip_text"), &hidden->transform());
    EXPECT_EQ(root->transform().find("tip_text"), nullptr) << "a name is looked up among direct children";
    EXPECT_EQ(root->transform().find("panel/none"), nullptr);
    EXPECT_EQ(root->transform().find(""), nullptr);
    EXPECT_EQ(panel->transform().child(1)->siblingIndex(), 1);
    // Pushes the first child back to index 1, so index 0 no longer holds it.
    panel->transform().child(1)->setAsFirstSibling();
    EXPECT_NE(panel->transform().child(0), &hidden->transform());
}

TEST(Lookup, FindsActiveObjectsComponentsAndTheMainCamera) {
    HeadlessRunner run;
    GameObject* shown = GameObject::create("pen");
    GameObject* hiddenParent = GameObject::create("hidden");
    // Active by its own flag and hidden only through its parent, so lookup must go by the whole
    // chain.
    GameObject::create("win", &hiddenParent->transform());
    hiddenParent->setActive(false);
    GameObject* cam = GameObject::create("Main Camera");
    cam->setTag("MainCamera");
    auto* off = hiddenParent->addComponent<Linker>();
    auto* on = shown->addComponent<Linker>();

    EXPECT_EQ(engine::find("pen"), shown);
    EXPECT_EQ(engine::find("win"), nullptr) << "hidden objects are not found by name";
    EXPECT_EQ(engine::find("nothing"), nullptr);
    // The object has the tag but was given no camera component, so finding it does not depend on
    // one.
    EXPECT_EQ(engine::mainCamera(), cam);
    EXPECT_EQ(engine::findObjectOfType<Linker>(), on);
    (void)off;
    EXPECT_EQ(engine::findObjectsOfType<Linker>().size(), 1u);

    GameObject* child = GameObject::create("tip", &shown->transform());
    EXPECT_EQ(engine::find("pen/tip"), child);
}

namespace {
struct Receiver : engine::Behaviour {
    GM_COMPONENT(Receiver)
public:
    // Must point to a list before a message arrives, since both handlers write through it.
    std::vector<std::string>* calls = nullptr;
    const engine::MethodTable& methods() const override {
        // Built on the first call and shared by the instances. Messages are matched against the
        // strings, not the C++ names, so "OnAdClose" reaches onAdClose.
        static const engine::MethodTable table{
            engine::method("OnAdClose", &Receiver::onAdClose),
            engine::method("OnReward", &Receiver::onReward),
        };
        return table;
    }
    void onAdClose() { calls->push_back("close"); }
    void onReward(const std::string& arg) { calls->push_back("reward:" + arg); }
};
// Declares no method table, so it stands for a component that a message passes by.
struct Silent : engine::Behaviour {
    GM_COMPONENT(Silent)
};
} // namespace

TEST(Messages, ReachEveryDeclaringComponentAndNothingHappensWithoutOne) {
    HeadlessRunner run;
    std::vector<std::string> calls;
    engine::LogCapture log;
    GameObject* none = GameObject::create("none");
    none->addComponent<Silent>();
    GameObject* one = GameObject::create("one");
    one->addComponent<Receiver>()->calls = &calls;
    GameObject* two = GameObject::create("two");
    two->addComponent<Receiver>()->calls = &calls;
    two->addComponent<Silent>();
    two->addComponent<Receiver>()->calls = &calls;

    // The result is the number of components that took the message; zero is an ordinary answer,
    // not an error.
    EXPECT_EQ(engine::sendMessage(none, "OnAdClose"), 0);
    EXPECT_EQ(engine::sendMessage(one, "OnReward", std::string("UnlockLevel")), 1);
    // Both receivers on the object are called, so delivery does not stop at the first match.
    EXPECT_EQ(engine::sendMessage(two, "OnAdClose"), 2);
    EXPECT_EQ(engine::sendMessage(two, "NoSuchMethod"), 0);
    EXPECT_EQ(engine::sendMessage(nullptr, "OnAdClose"), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"reward:UnlockLevel", "close", "close"}));
    EXPECT_TRUE(log.lines().empty());
}
