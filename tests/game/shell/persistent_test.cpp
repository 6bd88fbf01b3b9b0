// The persistent single instances: made before the first scene, kept across scene loads;
// a later copy removes its own object. Walks all five.
#include <gtest/gtest.h>

#include <functional>

#include "ShellTestSupport.h"
#include "engine/core/SceneManager.h"
#include "game/audio/AudioManager.h"
#include "game/shell/AdManager.h"
#include "game/shell/RecordManager.h"

namespace {

// One persistent component type as the test's loops use it: its object's exact name and two
// type-erased calls, so unrelated classes fit in one array. `live` reads the static instance at
// the time of the call, so the same entry shows whether a copy or a scene load has changed it.
struct Kind {
    const char* object;
    std::function<engine::Component*()> live;
    std::function<void(engine::GameObject*)> addDuplicate;
};

// Fits only components that `addComponent` can build without arguments; AudioManager takes two, so
// its entry is written out by hand.
template <class T>
Kind kind(const char* object) {
    return {object, [] { return T::instance.get(); }, [](engine::GameObject* o) { o->addComponent<T>(); }};
}

class PersistentTest : public shell_test::ShellTest {};

TEST_F(PersistentTest, TheFirstIsTheInstanceForGoodALaterOneRemovesItsObject) {
    engine::SceneManager::registerSimpleScene("ShellTestEmpty", [](engine::Scene&) {});
    const Kind kinds[] = {
        kind<game::DDO>("DDO"),
        kind<game::AdManager>("AdManager"),
        kind<game::RecordManager>("RecordManager"),
        kind<game::EscapeManager>("EscapeManager"),
        {"AudioManager", [] { return game::AudioManager::instance.get(); },
         [](engine::GameObject* o) { o->addComponent<game::AudioManager>(std::vector<game::Sound>{}, nullptr); }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.object);
        engine::Component* first = k.live();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->gameObject()->name(), k.object);
        EXPECT_EQ(first->gameObject()->scene(), &run.engine().persistentScene());

        // The suffix keeps the two apart for `find`: "DDO copy" can be looked up while "DDO" still
        // exists.
        engine::GameObject* copy = engine::GameObject::create(std::string(k.object) + " copy");
        k.addDuplicate(copy);
        run.step();
        EXPECT_EQ(k.live(), first);
        EXPECT_EQ(engine::find(std::string(k.object) + " copy"), nullptr) << "the later one's object is gone";
    }
    // The new scene creates nothing, so an instance that is still set afterwards was carried over,
    // not made again by the scene.
    ASSERT_TRUE(run.loadScene("ShellTestEmpty"));
    run.step();
    for (const Kind& k : kinds) EXPECT_NE(k.live(), nullptr) << k.object << " survives the scene load";
    // Making them again changes nothing.
    engine::Component* ddo = game::DDO::instance.get();
    game::ShellObjects::create();
    EXPECT_EQ(game::DDO::instance.get(), ddo);
}

// A later bridge removes itself but, like the first, makes a new host object in place of the old.
TEST_F(PersistentTest, EveryBridgeThatWakesMakesTheHostAnew) {
    // Kept only as an address to compare with; the object behind it may be gone once the second
    // bridge wakes.
    engine::HostBridge* before = game::DDO::jo.get();
    ASSERT_NE(before, nullptr);
    // No frame is stepped before the checks, so the new host has to be in place when
    // `addComponent` returns.
    engine::GameObject::create("DDO 2")->addComponent<game::DDO>();
    EXPECT_NE(game::DDO::jo.get(), nullptr);
    EXPECT_NE(game::DDO::jo.get(), before);
    EXPECT_EQ(game::DDO::jo->className(), "org.gemmosaic.game.AndroidActivity");
}

TEST_F(PersistentTest, WithoutAHostClassTheBridgeLogsAndCallsDoNothing) {
    // Must come before the second bridge is added: its waking looks for the class, and finding
    // none leaves `jo` null even though the first bridge had set it.
    engine::HostBridge::unregisterFactory(game::DDO::hostClassName());
    engine::GameObject::create("DDO 2")->addComponent<game::DDO>();
    EXPECT_EQ(game::DDO::jo, nullptr);
    EXPECT_TRUE(log.contains("no host class org.gemmosaic.game.AndroidActivity"));
    game::DDO::callAndroid("kan", {"https://example.org/"});
    EXPECT_TRUE(log.contains("host object is missing; kan not delivered"));
}

} // namespace
