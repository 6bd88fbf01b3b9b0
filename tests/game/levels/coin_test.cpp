// Granted charges: stored at once, then one coin per charge flies to the counter, which
// counts up with "dian" as each lands; the single-instance base's warnings.
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "engine/ui/Text.h"
#include "game/effects/CoinManager.h"
#include "game/state/PrefKeys.h"
#include "game/levels/UI.h"

using namespace board_test;

namespace {

// Opens a board and keeps pointers to its coin manager, counter label and coin start position.
// They belong to the "level1" scene and are good only while it is loaded.
class Coins : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        open("level1");
        coins = game::CoinManager::Instance();
        ASSERT_NE(coins, nullptr);
        label = coins->coinsText.get();
        from = engine::find("Canvas")->getComponent<game::UI>()->coinStartPos.get();
    }
    /// The label's values as they change over `seconds`, each with whether "dian" came with it.
    std::vector<std::string> landings(float seconds, engine::LogCapture& log) {
        std::vector<std::string> seen;
        std::string last = label->text();
        // Sounds already in the log are skipped; only those from the steps below are paired with
        // the label.
        size_t heard = sounds(log).size();
        for (float t = 0; t < seconds; t += run->fixedStep()) {
            run->step();
            std::vector<std::string> now = sounds(log);
            // The label is read after the step, so an entry such as "dian@2" means the counter
            // already showed 2 in the frame of the sound.
            for (size_t i = heard; i < now.size(); ++i) seen.push_back(now[i] + "@" + label->text());
            heard = now.size();
            last = label->text();
        }
        return seen;
    }
    game::CoinManager* coins = nullptr;
    engine::Text* label = nullptr;
    engine::RectTransform* from = nullptr;
};

} // namespace

TEST_F(Coins, AGrantOfThreeFromOneIsStoredAtOnceAndCountsUpAsTheCoinsLand) {
    engine::LogCapture log;
    coins->PlayFlyCoin(3, from);
    // The count starts at 1, so a grant of three stores 4. The fallback of 1 can't pass for it.
    EXPECT_EQ(engine::Prefs::getInt(game::PrefKeys::autoCount, 1), 4);
    // The store must be written out before a coin has landed, so quitting during the flight loses
    // nothing.
    EXPECT_FALSE(engine::Prefs::store().hasUnsavedChanges());
    EXPECT_EQ(coins->coinPool.busyCount(), 3);
    EXPECT_EQ(label->text(), "1") << "the label waits for the coins";
    // The third coin leaves two delays after the first and then flies for animationDuration; 0.1 s
    // is added as margin.
    EXPECT_EQ(landings(coins->animationDuration + 2 * coins->delayBetweenCoins + 0.1f, log),
              (std::vector<std::string>{"dian@2", "dian@3", "dian@4"}));
    EXPECT_EQ(coins->coinPool.busyCount(), 0) << "every coin is back in the pool";
    // The coins ended on the counter's icon.
    EXPECT_EQ(coins->coinPool.size(), 3);
}

TEST_F(Coins, TheCoinsLandOnTheCounterIcon) {
    coins->PlayFlyCoin(1, from);
    engine::GameObject* coin = nullptr;
    for (engine::Transform* t = &coins->animationContainer->transform(); t;) {
        // Picks the active child that the pool owns, since the container may hold other objects.
        for (int i = 0; i < t->childCount(); ++i)
            if (coins->coinPool.owns(t->child(i)->gameObject()) && t->child(i)->gameObject()->activeSelf())
                coin = t->child(i)->gameObject();
        break;
    }
    ASSERT_NE(coin, nullptr);
    // Stops 0.05 s before the landing, because a landed coin goes back to the pool.
    run->runFor(coins->animationDuration - 0.05f);
    glm::vec2 at = engine::RectTransform::of(*coin)->screenCenter();
    glm::vec2 icon = coins->animateTo->screenCenter();
    EXPECT_LT(glm::distance(at, icon), 6.0f) << "near the icon just before landing";
}

TEST_F(Coins, AGrantOfNothingWritesTheCountBackAndFliesNoCoin) {
    engine::LogCapture log;
    coins->PlayFlyCoin(0, from);
    // The fallback 7 differs from the expected 1, so this passes only if a value was really
    // stored.
    EXPECT_EQ(engine::Prefs::getInt(game::PrefKeys::autoCount, 7), 1) << "written back unchanged";
    EXPECT_EQ(coins->coinPool.busyCount(), 0);
    EXPECT_TRUE(landings(1.5f, log).empty());
    EXPECT_EQ(label->text(), "1");
}

TEST_F(Coins, TwoQuickGrantsAddUpAndTheLabelEndsAtTheLastCoinsValue) {
    engine::LogCapture log;
    coins->PlayFlyCoin(2, from);
    run->step(3);
    coins->PlayFlyCoin(1, from);
    EXPECT_EQ(engine::Prefs::getInt(game::PrefKeys::autoCount, 1), 4);
    // The first grant stores 3 and its coins carry 2 and 3; the second stores 4 and its single
    // coin carries 4. That coin has no delay and started only three steps later, so it lands
    // between the other two.
    std::vector<std::string> seen = landings(2.0f, log);
    EXPECT_EQ(seen, (std::vector<std::string>{"dian@2", "dian@4", "dian@3"}))
        << "each coin shows its own value; the second grant's coin lands before the first grant's second";
    EXPECT_EQ(label->text(), "3");
}

TEST_F(Coins, ASecondManagerStaysUnregisteredAndAMissingOneIsReported) {
    engine::LogCapture log;
    engine::GameObject* other = engine::GameObject::create("another");
    other->addComponent<game::CoinManager>();
    run->step();
    EXPECT_TRUE(log.contains("[SingletonComponent] Instance already set for type CoinManager"));
    // Must be checked before the scene change below, after which coins no longer points to a live
    // manager.
    EXPECT_EQ(game::CoinManager::Instance(), coins);

    engine::SceneManager::registerSimpleScene("empty", [](engine::Scene&) { engine::GameObject::create("nothing"); });
    ASSERT_TRUE(run->loadScene("empty"));
    run->step();
    EXPECT_FALSE(game::CoinManager::Exists());
    EXPECT_EQ(game::CoinManager::Instance(), nullptr);
    EXPECT_TRUE(log.contains("[SingletonComponent] Returning null instance for component of type CoinManager."));
}
