// The board's HUD through pressed buttons: the charge counter and its hint bubble, auto-fill
// and the rewards that pay for it, the content feed, and the next-level action.
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "game/board/penmovement.h"
#include "game/state/PrefKeys.h"
#include "game/levels/UI.h"
#include "game/shell/DDO.h"

using namespace board_test;
using engine::GameObject;

namespace {

// Presses the HUD's buttons on a headless board and checks what follows in the preferences, the
// visible objects and the calls that reach the recording host. Preferences that shape the HUD are
// written before open(), since the board is built from them. charges() reads the stored count and
// counter() the label, and the two can differ while coins are still in the air. An auto-fill run
// is followed through the auto-fill button, which is disabled when a run starts and enabled again
// when it ends.
class Hud : public BoardFixture {
protected:
    std::string counter() { return engine::find("autoCountText")->getComponent<engine::Text>()->text(); }
    // The path is relative to the Canvas. A path that leads nowhere counts as not shown, and so
    // does an object under an inactive parent, so a false result does not prove that the object
    // exists.
    bool shown(const char* path) {
        engine::Transform* t = engine::find("Canvas")->transform().find(path);
        return t && t->gameObject()->activeInHierarchy();
    }
    // A store without the key reads as 1, the charge a new player starts with.
    int charges() { return engine::Prefs::getInt(game::PrefKeys::autoCount, 1); }
    engine::Button* button(const char* name) { return engine::find(name)->getComponent<engine::Button>(); }
    /// Runs until the auto-fill button works again (the run has ended).
    void finishRun() {
        // This returns at once if no run has started, so press the button first. A failed ASSERT
        // here leaves just this helper; the calling test goes on.
        ASSERT_TRUE(run->runUntil([&] { return button("autoBtn")->enabled(); }, 3000));
    }
};

} // namespace

TEST_F(Hud, AFreshStoreShowsOneChargeAndTheFirstUseHintUntilAutoFillIsPressed) {
    open("level1");
    EXPECT_EQ(counter(), "1");
    EXPECT_TRUE(shown("ad2Bubble/auto2Text"));
    EXPECT_FALSE(shown("ad2Bubble/adx2"));
    EXPECT_FALSE(shown("autoBtn/icon_advideo2"));

    tap("autoBtn");
    EXPECT_FALSE(button("autoBtn")->enabled()) << "one run at a time";
    EXPECT_EQ(engine::Prefs::getString(game::PrefKeys::firstOpenGame, "true"), "false");
    EXPECT_FALSE(shown("ad2Bubble"));
    finishRun();
    EXPECT_EQ(charges(), 0);
    EXPECT_EQ(counter(), "0");
    EXPECT_TRUE(shown("ad2Bubble/adx2"));
    EXPECT_FALSE(shown("ad2Bubble/auto2Text"));
    EXPECT_TRUE(shown("autoBtn/icon_advideo2")) << "ads are on";
    // `count` goes up by one per finished number, not per tile: three tiles of number 1 make it 1.
    EXPECT_EQ(tip->count, 1) << "number 1 was filled";
}

TEST_F(Hud, AutoFillSwitchesInputsOffForItsRunAndTakesTheChargeAtTheEnd) {
    engine::Prefs::setInt(game::PrefKeys::autoCount, 3);
    open("level1");
    auto* drag = pen->getComponent<game::penmovement>();
    auto* palette = engine::find("Scrollbar")->getComponent<engine::ScrollRect>();
    auto* first = engine::find("container")->transform().child(0)->gameObject()->getComponent<engine::Button>();
    tap("autoBtn");
    EXPECT_FALSE(drag->isMove);
    EXPECT_FALSE(palette->enabled());
    EXPECT_FALSE(first->enabled());
    // `enabled` and `interactable` are separate switches. A run turns off the first, so a button
    // that was not interactable before the run is not switched on by the end of it.
    EXPECT_TRUE(first->interactable()) << "interactable flags stay";
    EXPECT_EQ(charges(), 3) << "the charge is taken when the route is done";
    finishRun();
    EXPECT_TRUE(drag->isMove);
    EXPECT_TRUE(palette->enabled());
    EXPECT_TRUE(first->enabled());
    EXPECT_EQ(charges(), 2);
    EXPECT_EQ(counter(), "2");
}

TEST_F(Hud, TheRouteIsFixedAtTheStartAndThePenVisitsEveryTileOfIt) {
    open("level1");
    // The pen starts over a tile of number 2; number 1's three tiles are the route.
    std::vector<glm::vec3> targets;
    for (auto [col, row] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}})
        targets.push_back({game::boardGrid(*picture).centreX(col), pen->transform().position().y,
                           game::boardGrid(*picture).centreZ(row)});
    tap("autoBtn");
    std::vector<bool> reached(targets.size(), false);
    int presentAtEnd = 0;
    ASSERT_TRUE(run->runUntil(
        [&] {
            for (size_t i = 0; i < targets.size(); ++i)
                if (glm::distance(pen->transform().position(), targets[i]) < 1e-4f) reached[i] = true;
            presentAtEnd = tip->presentdiamond;
            return button("autoBtn")->enabled();
        },
        3000));
    for (size_t i = 0; i < targets.size(); ++i) EXPECT_TRUE(reached[i]) << "route tile " << i;
    EXPECT_EQ(tip->count, 1);
    EXPECT_EQ(presentAtEnd, 2) << "the selection moved on while the route went on";
}

TEST_F(Hud, AnEmptyRouteEndsAtOnceAndStillTakesACharge) {
    open("level1");
    pick(3);
    hover(0, 2); // number 3's only tile: the selection stays on 3, which has no open tile left
    EXPECT_EQ(tip->presentdiamond, 3);
    tap("autoBtn");
    // With no tile to visit, a few frames are enough for the run to start and end; the single
    // starting charge goes from 1 to 0.
    run->step(12);
    EXPECT_TRUE(button("autoBtn")->enabled());
    EXPECT_EQ(charges(), 0);
}

TEST_F(Hud, AutoFillWithNoChargeAsksForAVideoWorthTwo) {
    // Both values are needed before the board opens: no charge left, and the first use already
    // over, which selects the "adx2" bubble instead of the first-use hint.
    engine::Prefs::setInt(game::PrefKeys::autoCount, 0);
    engine::Prefs::setString(game::PrefKeys::firstOpenGame, "false");
    open("level1");
    EXPECT_TRUE(shown("ad2Bubble/adx2"));
    tap("autoBtn");
    EXPECT_EQ(host->count("showRewardVideo"), 1);
    // The pending reward is kept as an event name and a text parameter until the host answers; the
    // "2" is the number of charges to grant.
    EXPECT_EQ(game::DDO::instance->rewardVideoAd_eventName, "AutoFill");
    EXPECT_EQ(game::DDO::instance->rewardVideoAd_eventName_param, "2");
    EXPECT_TRUE(button("autoBtn")->enabled()) << "no run started";

    // The host reports the video as watched: two coins fly in, the counter counts up to 2.
    host->deliver("AdManager", "rewardVideoAdComplete");
    // Two frames are too short for the coins to land, so this sees the stored count ahead of the
    // label, which catches up during the two seconds below.
    run->step(2);
    EXPECT_EQ(charges(), 2);
    EXPECT_FALSE(shown("ad2Bubble")) << "charges remain and the first use is over";
    run->runFor(2.0f);
    EXPECT_EQ(counter(), "2");
}

TEST_F(Hud, TheThreeChargeVideoPaysOncePerVisit) {
    engine::Prefs::setString(game::PrefKeys::AD, "false"); // granted at once, without a video
    open("level1");
    tap("videoAdBtn");
    // The starting charge plus three, 1 + 3 = 4.
    EXPECT_EQ(charges(), 4);
    EXPECT_FALSE(button("videoAdBtn")->interactable());
    EXPECT_TRUE(shown("videoAdBtn/text_yff"));
    EXPECT_FALSE(shown("videoAdBtn/text_hdjl"));
    tap("videoAdBtn");
    EXPECT_EQ(charges(), 4) << "switched off for this visit";
    EXPECT_EQ(host->count("showRewardVideo"), 0);
}

TEST_F(Hud, TheContentFeedPaysOnItsFirstPressAndAlwaysOpensThePage) {
    // Set before the board opens, because the button is missing from a board built without this
    // switch.
    engine::Prefs::setString(game::PrefKeys::SHOW_CPU, "true");
    open("level1");
    auto* icon = engine::find("kanBtn")->transform().child(0)->gameObject()->getComponent<engine::Image>();
    auto down = engine::find("Canvas")->getComponent<game::UI>()->kanBtn_down;
    EXPECT_NE(icon->sprite(), down);
    tap("kanBtn");
    // The first press pays one charge, 1 to 2, and swaps the icon's sprite. The second press
    // leaves the count at 2 but still reaches the host, hence two "kan" calls.
    EXPECT_EQ(charges(), 2);
    EXPECT_EQ(icon->sprite(), down);
    tap("kanBtn");
    EXPECT_EQ(charges(), 2);
    ASSERT_EQ(host->count("kan"), 2);
    EXPECT_EQ(host->calls().back().args, std::vector<std::string>{std::string(game::PrefKeys::cpuUrlDefault)});
}

TEST_F(Hud, TheContentFeedButtonNeedsTheExactSwitchTextAndTheShortVideoGroupIsHidden) {
    // The comparison is case-sensitive: "True" counts as off.
    engine::Prefs::setString(game::PrefKeys::SHOW_CPU, "True");
    open("level1");
    EXPECT_FALSE(engine::find("kanBtn"));
    EXPECT_FALSE(engine::find("douyin"));
    EXPECT_FALSE(engine::find("followBtn"));
}

TEST_F(Hud, NextLevelFollowsTheFreeAndBonusRules) {
    struct Case {
        const char* from;
        const char* ads;
        const char* vipPP; // nullptr: never written
        const char* expect;
        bool tip;
    };
    const Case cases[] = {
        {"level7", "true", nullptr, "level8", false},
        {"level30", "true", nullptr, "Level", false},
        {"Vip3", "true", nullptr, "Level", true}, // 11 closed flags: the tip, then back
        {"Vip3", "false", nullptr, "Vip4", false}, // 11 open flags
        {"Vip11", "false", nullptr, "Level", false}, // past the 11 default flags
        {"Vip11", "true", "0,0,0,0,0,0,0,0,0,0,0,1,0,0", "Vip12", false},
        {"Vip14", "false", "1,1,1,1,1,1,1,1,1,1,1,1,1,1", "Level", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " ads " + c.ads + " vipPP " + (c.vipPP ? c.vipPP : "-"));
        engine::Prefs::deleteAll();
        engine::Prefs::setString(game::PrefKeys::AD, c.ads);
        if (c.vipPP) engine::Prefs::setString(game::PrefKeys::vipPP, c.vipPP);
        auto pic = picture;
        engine::SceneManager::registerScene(c.expect,
                                            [pic](engine::Scene& s) { return game::buildBoardScene(s, *pic); });
        engine::SceneManager::registerSimpleScene("Level",
                                                  [](engine::Scene&) { engine::GameObject::create("level select"); });
        open(c.from);
        auto* hud = engine::find("Canvas")->getComponent<game::UI>();
        ASSERT_TRUE(hud->loading && hud->loading_ani && hud->progress_Text) << "the progress display is wired";
        // The action as the scene's control runs it; where the control is shown is the next test's.
        engine::sendMessage(engine::find("Canvas"), "nextlevel");
        run->step(1);
        if (c.tip) {
            EXPECT_TRUE(engine::find("tip"));
            run->runFor(1.9f);
            EXPECT_EQ(engine::SceneManager::activeScene().name(), c.from) << "the tip shows for two seconds";
        }
        ASSERT_TRUE(run->runUntil([&] { return engine::SceneManager::activeScene().name() == c.expect; }, 600));
    }
}

// The next-level controls sit only where the next board is open: the HUD's while the next free
// level is unlocked or the next bonus flag is set, the level-complete card's wherever the action
// does not load a locked level. Finishing the highest open level opens the next one at once, and
// the HUD's button appears with it.
TEST_F(Hud, TheNextLevelControlsShowOnlyWhereTheNextBoardIsOpen) {
    struct Case {
        const char* from;
        int level;
        const char* ads;
        bool hud, card;
    };
    const Case cases[] = {
        {"level7", 1, "true", false, false}, // a fresh store: level 8 is locked
        {"level7", 7, "true", false, false},  {"level7", 8, "true", true, true},
        {"level30", 30, "true", false, true}, // no level after 30: the card's leads back
        {"Vip3", 1, "true", false, true}, // bonus 4 closed: the card's shows the tip
        {"Vip3", 1, "false", true, true},     {"Vip11", 1, "false", false, true}, // past the 11 default flags: back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " level " + std::to_string(c.level) + " ads " + c.ads);
        engine::Prefs::deleteAll();
        engine::Prefs::setInt(game::PrefKeys::level, c.level);
        engine::Prefs::setString(game::PrefKeys::AD, c.ads);
        open(c.from);
        EXPECT_EQ(shown("nextBtn"), c.hud);
        EXPECT_EQ(engine::find("Canvas")->transform().find("win/nextBtn")->gameObject()->activeSelf(), c.card);
    }

    engine::Prefs::deleteAll();
    engine::Prefs::setInt(game::PrefKeys::level, 7);
    run->engine().buildSliceBudget = std::chrono::hours(1); // the load's frames do not depend on the machine's load
    auto pic = picture;
    engine::SceneManager::registerScene("level8", [pic](engine::Scene& s) { return game::buildBoardScene(s, *pic); });
    open("level7");
    // A press where the hidden button sits.
    tap(engine::find("Canvas")->transform().find("nextBtn")->gameObject());
    run->step(30);
    EXPECT_EQ(engine::SceneManager::activeScene().name(), "level7") << "a press where the button is not does nothing";
    paintAll();
    EXPECT_EQ(engine::Prefs::getInt(game::PrefKeys::level, 1), 8);
    EXPECT_TRUE(shown("nextBtn")) << "level 8 is open";
    EXPECT_TRUE(engine::find("Canvas")->transform().find("win/nextBtn")->gameObject()->activeSelf())
        << "and on the card";
    run->runFor(0.5f); // before the card
    tap("nextBtn");
    ASSERT_TRUE(run->runUntil([] { return engine::SceneManager::activeScene().name() == "level8"; }, 600));
    EXPECT_EQ(engine::Prefs::getInt(game::PrefKeys::level, 1), 8);
}
