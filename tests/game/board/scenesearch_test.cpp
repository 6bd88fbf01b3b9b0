/*
 * Checks how SceneSearch chooses between objects that share a name, on one small hierarchy built
 * anew for each test. Markers with different ids tell which object a search returned. Each test
 * sets up a HeadlessRunner, then the Tree, then adds what it needs and compares the single-result
 * searches with those that collect several. The tests also cover a start object that bears the
 * wanted name, hidden objects, paths and names that do not occur.
 */
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/app/HeadlessRunner.h"
#include "game/lookup/SceneSearch.h"

using namespace game;

using engine::GameObject;

namespace {

struct Marker : engine::Behaviour {
    GM_COMPONENT(Marker)
public:
    explicit Marker(int i = 0) : id(i) {}
    int id;
};

// A has the children B and X2 (in that order), B has the child X; X and X2 share a name.
struct Tree {
    // Members are initialised in the order of their declaration, so a and b must stand before the
    // objects that take them as parents. x2 is created before x, yet a pre-order walk (a, b, x,
    // x2) reaches x first.
    GameObject* a = GameObject::create("A");
    GameObject* b = GameObject::create("B", &a->transform());
    GameObject* x2 = GameObject::create("n", &a->transform());
    GameObject* x = GameObject::create("n", &b->transform());
};

} // namespace

TEST(SceneSearch, DirectChildrenWinForFindDeepButPreOrderWinsForFindChildObject) {
    engine::HeadlessRunner run;
    Tree t;
    t.x->addComponent<Marker>(1);
    t.x2->addComponent<Marker>(2);
    EXPECT_EQ(SceneSearch::FindDeep<Marker>(t.a->transform(), "n")->id, 2);
    EXPECT_EQ(SceneSearch::FindChildObject(*t.a, "n"), t.x);
    auto all = SceneSearch::FindDeepAll<Marker>(t.a->transform(), "n");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->id, 1);
    EXPECT_EQ(all[1]->id, 2);
}

TEST(SceneSearch, TheStartObjectMatchesOnlyForFindChildObject) {
    engine::HeadlessRunner run;
    Tree t;
    t.a->addComponent<Marker>();
    EXPECT_EQ(SceneSearch::FindChildObject(*t.a, "A"), t.a);
    // a has both the name and a Marker, so null here means that the start object itself was passed
    // over.
    EXPECT_EQ(SceneSearch::FindDeep<Marker>(t.a->transform(), "A"), nullptr);
    GameObject* deepA = GameObject::create("A", &t.x->transform());
    deepA->addComponent<Marker>(5);
    EXPECT_EQ(SceneSearch::FindDeep<Marker>(t.a->transform(), "A")->id, 5);
}

TEST(SceneSearch, TheFirstObjectFoundDecidesEvenWithoutTheComponent) {
    engine::HeadlessRunner run;
    Tree t;
    t.x2->addComponent<Marker>(2); // later in the search than x, which has none
    GameObject* c = GameObject::create("C", &t.a->transform());
    GameObject::create("m", &t.b->transform());
    GameObject::create("m", &c->transform())->addComponent<Marker>(3);
    EXPECT_EQ(SceneSearch::FindDeep<Marker>(t.a->transform(), "m"), nullptr)
        << "B's m is found first and has no Marker";
    EXPECT_EQ(SceneSearch::FindDeepAll<Marker>(t.a->transform(), "m").size(), 1u);
}

TEST(SceneSearch, HiddenObjectsPathsAndMissesBehaveAsStated) {
    engine::HeadlessRunner run;
    Tree t;
    t.b->setActive(false);
    EXPECT_EQ(SceneSearch::FindDeep<engine::Transform>(t.a->transform(), "B/n"), &t.x->transform());
    EXPECT_EQ(SceneSearch::FindDeep<GameObject>(t.b->transform(), "n"), t.x) << "hidden objects are found";
    EXPECT_EQ(SceneSearch::FindDeep<Marker>(t.a->transform(), "zzz"), nullptr);
    EXPECT_TRUE(SceneSearch::FindDeepAll<Marker>(t.a->transform(), "zzz").empty());
    EXPECT_EQ(SceneSearch::FindChildObject(*t.a, "zzz"), nullptr);
    // Starts with one entry so that a search which cleared the list would show.
    std::vector<engine::GameObject*> appended{t.a};
    SceneSearch::Find<GameObject>(t.a->transform(), "n", appended);
    EXPECT_EQ(appended, (std::vector<GameObject*>{t.a, t.x, t.x2})) << "Find appends to what is there";
}
