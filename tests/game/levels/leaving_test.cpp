// Leaving a board at an awkward moment: before the win card of a finished board, and in the
// middle of an auto-fill run, by every way off a board (the back key, the HUD's back and next
// buttons, quitting). The store must come out right: a finished free level keeps the level it
// opens, and an auto-fill run's gems are kept only with its charge.
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "engine/core/Input.h"
#include "engine/ui/Text.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "game/state/PrefKeys.h"

using namespace board_test;
using engine::GameObject;

namespace {

using engine::ProgressStore;
using game::BoardProgress;
using game::PrefKeys;

enum class Way { BackKey, BackButton, NextButton, Quit };

const char* nameOf(Way w) {
    switch (w) {
        case Way::BackKey: return "back key";
        case Way::BackButton: return "HUD back";
        case Way::NextButton: return "HUD next";
        case Way::Quit: return "quit";
    }
    return "?";
}

class Leaving : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        unboundedLoads();
        board("level5");
        board("level6");
        engine::SceneManager::registerSimpleScene("Level", [](engine::Scene&) { GameObject::create("level select"); });
    }

    /// A background load prepares its scene within a time budget per frame: unbounded here, so
    /// that the frames the next board's load takes do not depend on the machine's load.
    void unboundedLoads() { run->engine().buildSliceBudget = std::chrono::hours(1); }

    void board(const std::string& name) {
        auto pic = picture;
        engine::SceneManager::registerScene(name, [pic](engine::Scene& s) { return game::buildBoardScene(s, *pic); });
    }

    /// Leaves the shown board the way `w` (the HUD's next button must be shown).
    void leave(Way w) {
        switch (w) {
            case Way::BackKey:
                run->input().feedKeyDown(engine::keys::Escape);
                run->step(2);
                EXPECT_EQ(engine::SceneManager::activeScene().name(), "Level");
                break;
            case Way::BackButton:
                tap("backBtn");
                EXPECT_EQ(engine::SceneManager::activeScene().name(), "Level");
                break;
            case Way::NextButton:
                tap("nextBtn");
                EXPECT_TRUE(run->runUntil([] { return engine::SceneManager::activeScene().name() == "level6"; }, 600));
                break;
            case Way::Quit:
                // The program ends: its scenes go with it; the store stays, as the file does.
                run.reset();
                host = nullptr;
                game::DDO::jo.reset();
                while (!game::EscapeManager::EscapeButonFunctionStack.empty())
                    game::EscapeManager::EscapeButonFunctionStack.pop();
                run = std::make_unique<engine::HeadlessRunner>();
                unboundedLoads();
                GameObject* sounds = GameObject::create("AudioManager");
                sounds->addComponent<game::AudioManager>(std::vector<game::Sound>{}, nullptr);
                engine::dontDestroyOnLoad(sounds);
                game::ShellObjects::create();
                run->step();
                break;
        }
    }

    /// Opens `name` again with the store as it is.
    void reopen(const std::string& name) {
        ASSERT_TRUE(run->loadScene(name));
        run->step(2);
        tip = game::raycastingtoboard::inScene();
        pen = engine::find("pen");
    }

    engine::Button* autoButton() { return engine::find("autoBtn")->getComponent<engine::Button>(); }
    int level() { return engine::Prefs::getInt(PrefKeys::level, PrefKeys::levelDefault); }
    int charges() { return engine::Prefs::getInt(PrefKeys::autoCount, PrefKeys::autoCountDefault); }
    size_t storedGems(const std::string& name) {
        auto record = BoardProgress::store().load(name);
        return record ? record->steps.size() : 0;
    }
};

/// A widget's rectangle on the screen, as (min, max).
std::pair<glm::vec2, glm::vec2> screenRect(GameObject* obj) {
    auto corners = engine::RectTransform::of(*obj)->worldCorners();
    return {glm::min(corners[0], corners[2]), glm::max(corners[0], corners[2])};
}

bool overlap(GameObject* a, GameObject* b) {
    auto [alo, ahi] = screenRect(a);
    auto [blo, bhi] = screenRect(b);
    return alo.x < bhi.x && blo.x < ahi.x && alo.y < bhi.y && blo.y < ahi.y;
}

} // namespace

// Finishing the highest open level and leaving within the three seconds before the card keeps
// the level it opens; the board reopens finished, with the next level open.
TEST_F(Leaving, AFinishedBoardLeftBeforeItsCardStillOpensTheNextLevel) {
    for (Way w : {Way::BackKey, Way::BackButton, Way::NextButton, Way::Quit}) {
        SCOPED_TRACE(nameOf(w));
        engine::Prefs::deleteAll();
        engine::Prefs::setInt(PrefKeys::level, 5);
        open("level5");
        paintAll();
        run->runFor(0.5f);
        ASSERT_FALSE(engine::find("win")) << "the card is still to come";
        leave(w);
        EXPECT_EQ(level(), 6);
        auto record = BoardProgress::store().load("level5");
        ASSERT_TRUE(record);
        EXPECT_TRUE(record->finished);

        reopen("level5");
        EXPECT_TRUE(engine::find(BoardProgress::kFinishedPanel));
        EXPECT_EQ(level(), 6);
        EXPECT_TRUE(engine::find("nextBtn")) << "the way to level 6";
    }
}

// A finished board that an earlier build stored without its unlock opens the next level when
// it is opened.
TEST_F(Leaving, AFinishedBoardStoredWithoutItsUnlockGetsItWhenItOpens) {
    engine::Prefs::setInt(PrefKeys::level, 5);
    BoardProgress::install(std::make_unique<ProgressStore>(":memory:"));
    // Numbered tiles in reading order: 1 1 2 / 1 2 / 3.
    BoardProgress::store().commit("level5", BoardProgress::fingerprintOf(*picture),
                                  {{0, 1, 1}, {1, 1, 1}, {3, 1, 2}, {2, 2, 2}, {4, 2, 3}, {5, 3, 3}}, 3, true);
    reopen("level5");
    ASSERT_TRUE(engine::find(BoardProgress::kFinishedPanel));
    EXPECT_EQ(level(), 6);
    EXPECT_TRUE(engine::find("nextBtn"));
}

// A reopened finished board: the pill says no tile is left, and the "Finished!" panel keeps
// clear of the HUD's buttons.
TEST_F(Leaving, AReopenedFinishedBoardShowsNoTilesLeftAndItsPanelClearsTheHud) {
    open("level5");
    paintAll();
    leave(Way::BackButton);
    reopen("level5");
    GameObject* panel = engine::find(BoardProgress::kFinishedPanel);
    ASSERT_TRUE(panel);
    EXPECT_EQ(engine::find("tiles left/count")->getComponent<engine::Text>()->text(), "0");
    for (const char* name : {"autoBtn", "videoAdBtn", "ad2Bubble", "backBtn", "Counter"}) {
        SCOPED_TRACE(name);
        GameObject* widget = engine::find("Canvas")->transform().find(name)->gameObject();
        EXPECT_FALSE(overlap(panel, widget));
    }
    EXPECT_TRUE(engine::find(BoardProgress::kPaintAgain));
}

// Leaving during an auto-fill run: the run's gems are not kept and its charge is not taken, so
// repeating it gives nothing for free; nothing of a running run reaches the store (a kill
// keeps nothing of it either). A run that ends keeps its gems and takes its charge.
TEST_F(Leaving, AnAutoFillRunLeftUnfinishedKeepsNoGemsAndTakesNoCharge) {
    for (Way w : {Way::BackKey, Way::BackButton, Way::NextButton, Way::Quit}) {
        SCOPED_TRACE(nameOf(w));
        engine::Prefs::deleteAll();
        engine::Prefs::setInt(PrefKeys::level, 6);
        engine::Prefs::setString(PrefKeys::firstOpenGame, "false");
        open("level5");
        hover(0, 0); // the player's own gem of number 1
        ASSERT_EQ(tip->pineddiamondList.size(), 1u);
        tap("autoBtn");
        ASSERT_TRUE(run->runUntil([&] { return tip->pineddiamondList.size() >= 2; }, 600));
        run->step(1);
        ASSERT_FALSE(autoButton()->enabled()) << "the run goes on";
        EXPECT_EQ(storedGems("level5"), 1u) << "the run's gems wait for its end";
        leave(w);
        EXPECT_EQ(charges(), 1);
        EXPECT_EQ(storedGems("level5"), 1u);

        reopen("level5");
        ASSERT_TRUE(tip);
        EXPECT_EQ(tip->pineddiamondList.size(), 1u) << "only the player's gem";
        EXPECT_EQ(charges(), 1);
    }

    open("level5");
    tap("autoBtn");
    ASSERT_TRUE(run->runUntil([&] { return autoButton()->enabled(); }, 3000));
    run->step(1);
    EXPECT_EQ(charges(), 0);
    const size_t painted = tip->pineddiamondList.size();
    EXPECT_GE(painted, 3u) << "number 1's three tiles, and any of 2 on the way";
    EXPECT_EQ(storedGems("level5"), painted);
    reopen("level5");
    EXPECT_EQ(tip->pineddiamondList.size(), painted);
}
