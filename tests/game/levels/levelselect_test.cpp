// The level select through real input in the headless runner: the tiles' states, the tabs, the
// unlock rewards, the bonus rewards, the host calls and the back key, and a walk over every
// tile of both tabs that opens its board.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <stack>
#include <string>
#include <vector>

#include "engine/app/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/RecordingHost.h"
#include "engine/text/RichText.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"
#include "game/lookup/SceneSearch.h"
#include "game/levels/Level.h"
#include "game/levels/LevelItem.h"
#include "game/levels/LockedTileHint.h"
#include "game/levels/VipItem.h"
#include "game/levels/LevelTiles.h"
#include "game/picture/PictureLibrary.h"
#include "game/picture/PictureThumbnails.h"
#include "game/scenes/SceneTable.h"
#include "game/shell/DDO.h"
#include "game/shell/EscapeManager.h"
#include "game/shell/ShellObjects.h"
#include "support/ProgressPainter.h"
#include "tests/game/shell/ChannelForTest.h"

using namespace game;
using engine::GameObject;

namespace {

// The fixture that the tests below drive through taps, wheel turns and key presses. Saved values
// such as "level" or "AD" are written before open(), and the host's recorded calls and the stored
// preferences are read back afterwards.
class LevelSelect : public ::testing::Test {
protected:
    void SetUp() override {
        // Preferences go in first, because creating the shell objects and opening the scene come
        // after and may read them.
        engine::Prefs::install(std::make_unique<engine::PrefStore>(""));
        ShellObjects::installIdentity();
        // The bridge receives the unique_ptr, and the fixture keeps a raw pointer to read the
        // recorded calls and to deliver messages. The lambda captures `this`, so it must not
        // outlive the fixture.
        engine::HostBridge::registerFactory(DDO::hostClassName(), [this] {
            auto h = std::make_unique<engine::RecordingHost>();
            host = h.get();
            return h;
        });
        ShellObjects::create();
        SceneTable::registerAll();
        // A fixed screen size gives tiles and buttons the same screen positions on any machine,
        // which the pointer positions below depend on.
        engine::UiSystem::current().setScreenSizeOverride({720, 1280});
        run.step();
    }
    // Undoes what is shared by the whole process. The factory would otherwise hold a dangling
    // `this`, and a leftover entry on the static back-key stack would break the test that expects
    // exactly one. std::stack has no clear(), so it is emptied by popping.
    void TearDown() override {
        engine::HostBridge::unregisterFactory(DDO::hostClassName());
        DDO::jo.reset();
        while (!EscapeManager::EscapeButonFunctionStack.empty()) EscapeManager::EscapeButonFunctionStack.pop();
    }

    /// Opens the level select and runs its first frame.
    void open() {
        // The ASSERT macros need a function returning void, so open() hands its result back
        // through `level`.
        ASSERT_TRUE(run.loadScene("Level"));
        run.step();
        // Fetched again on each open(), since some tests load the scene several times and the old
        // component goes away with the old scene.
        level = engine::mainCamera()->getComponent<Level>();
        ASSERT_NE(level, nullptr);
    }

    // Gives null for an object that is not showing; the tests use this to check for a hidden tab
    // list or unlock button.
    GameObject* button(const char* name) { return engine::find(name); }
    GameObject* content(const char* list) { return SceneSearch::FindChildObject(*engine::find(list), "Content"); }
    // Level numbers count from 1 and children from 0, so freeTile(3) reads child 2. The list is
    // looked up with engine::find and dereferenced, so the "all" tab has to be showing first.
    LevelItem* freeTile(int n) {
        return content("allScrollView")->transform().child(n - 1)->gameObject()->getComponent<LevelItem>();
    }
    // Same numbering as freeTile(), but in the bonus list, which is the one showing right after
    // open().
    VipItem* bonusTile(int n) {
        return content("newScrollView")->transform().child(n - 1)->gameObject()->getComponent<VipItem>();
    }
    // The bar is inactive until a load begins, so it is searched for below the canvas, where an
    // inactive object is still found and its activeSelf() can be read.
    GameObject* progressBar() { return SceneSearch::FindChildObject(*engine::find("Canvas"), "ProgressBar"); }

    // Press and release go into separate frames, so the UI handles one and then the other. The
    // point is the middle of the object, which must lie inside the visible part of its list;
    // scrollTo() sees to that.
    void tap(GameObject* obj) {
        glm::vec2 p = engine::UiFactory::rect(obj)->screenCenter();
        run.input().feedPointerDown(p);
        run.step();
        run.input().feedPointerUp(p);
        run.step();
    }
    void tap(const char* name) { tap(button(name)); }

    /// Scrolls the shown list with the mouse wheel until the tile's middle is well inside it.
    void scrollTo(GameObject* tile, const char* list) {
        auto* viewport = engine::UiFactory::rect(SceneSearch::FindChildObject(*engine::find(list), "Viewport"));
        glm::vec2 over = viewport->screenCenter();
        // The pointer is put over the list first, because the wheel acts on what lies under it.
        run.input().feedPointerMove(over);
        run.step();
        // The cap of 200 notches ends the loop even when the tile never comes into view.
        for (int i = 0; i < 200; ++i) {
            glm::vec2 c = engine::UiFactory::rect(tile)->screenCenter();
            // Asking for 120 units of room on both sides of the middle keeps the press away from
            // the edge of the viewport, where the tile may be cut off.
            glm::vec2 top = c - glm::vec2(0, 120), bottom = c + glm::vec2(0, 120);
            if (viewport->containsScreenPoint(top) && viewport->containsScreenPoint(bottom)) break;
            // A tile above the middle of the viewport needs a positive notch, one below it a
            // negative notch.
            run.input().feedWheel(c.y > over.y ? 1.0f : -1.0f); // screen y counts up
            run.step();
        }
        // A list still in motion would carry the tile away between measuring its middle and
        // pressing it.
        run.runFor(0.5f); // the list comes to rest
    }

    /// Runs until the active scene is no longer the level select (at most `seconds`).
    std::string runUntilLeft(float seconds = 3.0f) {
        // The limit is counted in frames: 3 seconds at 60 frames a second is 180. On a timeout the
        // result is still "Level", so the caller's comparison fails with a readable name.
        run.runUntil([] { return engine::SceneManager::activeScene().name() != "Level"; },
                     static_cast<int>(seconds * 60));
        return engine::SceneManager::activeScene().name();
    }

    // Plays the part of the host when a reward video ends. The message names no level; what gets
    // opened depends on the event name and parameter that the earlier press left in DDO::instance.
    // Two frames then pass before the tiles are read.
    void deliverReward() {
        host->deliver("AdManager", "rewardVideoAdComplete");
        run.step(2);
    }

    engine::HeadlessRunner run{1.0f / 60.0f};
    // Not owned; it is set when the bridge calls the factory from SetUp().
    engine::RecordingHost* host = nullptr;
    Level* level = nullptr;
};

// A press on a locked free tile opens nothing, but the tile shakes and a tip says which level
// opens it; an open tile's press is its own.
TEST_F(LevelSelect, ALockedTileAnswersAPressWithAShakeAndATip) {
    open();
    tap("allBtn");
    // With nothing stored the current level is 1, so tile 3 is locked, and its tip names the level
    // before it, 2.
    LevelItem* locked = freeTile(3);
    auto* hint = locked->gameObject()->getComponent<LockedTileHint>();
    ASSERT_NE(hint, nullptr);
    tap(locked->levelItem.get());
    EXPECT_GT(hint->shaking(), 0.0f);
    GameObject* tip = engine::find(LockedTileHint::kTipName);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->transform().find("Text")->gameObject()->getComponent<engine::Text>()->text(),
              "Finish level 2 to open it");
    EXPECT_FALSE(progressBar()->activeSelf()) << "nothing opens";
    // The extra 0.2 s carries the run past the end of the tip's time, by which point the shake
    // must be over too.
    run.runFor(LockedTileHint::kTipSeconds + 0.2f);
    EXPECT_EQ(engine::find(LockedTileHint::kTipName), nullptr);
    EXPECT_EQ(engine::UiFactory::rect(locked->levelItem.get())->anchoredPosition(), glm::vec2(0, 0)) << "back in place";

    // Tile 1 is the current level here and therefore open, so its press must bring up no tip.
    tap(freeTile(1)->levelItem.get());
    EXPECT_EQ(engine::find(LockedTileHint::kTipName), nullptr);
    EXPECT_TRUE(progressBar()->activeSelf()) << "an open tile opens its board";
}

// Dereferences the parse result without a check, so it is meant for the LevelItem colour
// constants, which parse.
glm::vec4 html(const char* c) { return *engine::RichText::parseColor(c); }

/// Which background of a free tile shows, its label text and colour.
struct TileLook {
    const char* background;
    std::string text;
    const char* colour;
};

// Reduces a tile to three values that can be compared. lockBg is tested first, then selectBg, and
// unlockBg is the answer when neither is active. Colours are matched exactly, and one that fits no
// constant becomes "?", which fails the caller's comparison.
TileLook look(LevelItem* t) {
    const char* bg = t->lockBg->activeSelf() ? "lockBg" : t->selectBg->activeSelf() ? "selectBg" : "unlockBg";
    glm::vec4 c = t->levelName->color();
    const char* colour = c == html(LevelItem::kLockedColour)    ? LevelItem::kLockedColour
                         : c == html(LevelItem::kCurrentColour) ? LevelItem::kCurrentColour
                         : c == html(LevelItem::kOpenColour)    ? LevelItem::kOpenColour
                                                                : "?";
    return {bg, t->levelName->text(), colour};
}

} // namespace

TEST_F(LevelSelect, OpensOnTheBonusTabWithTheHostToldAndTheBackKeyArmed) {
    engine::LogCapture log(false);
    open();
    EXPECT_TRUE(engine::find("newScrollView"));
    EXPECT_FALSE(engine::find("allScrollView"));
    EXPECT_FALSE(engine::find("unlockBtn"));
    // The whole list is compared, so an additional call or another order fails as well.
    EXPECT_EQ(host->methods(), (std::vector<std::string>{"enterGame", "loadFullVideo", "loadRewardVideo"}));
    // Opening the scene pushes one entry, the name of the method that the back key will run.
    ASSERT_EQ(EscapeManager::EscapeButonFunctionStack.size(), 1u);
    EXPECT_EQ(EscapeManager::EscapeButonFunctionStack.top(), "back");
    // The video icon of the unlock button follows the ads switch.
    tap("allBtn");
    EXPECT_TRUE(engine::find("videoAdIcon"));

    // The back key runs back(): the main menu.
    run.input().feedKeyDown(engine::keys::Escape);
    run.step(2);
    EXPECT_EQ(engine::SceneManager::activeScene().name(), "Home");
}

TEST_F(LevelSelect, OtherChannelsMakeNoHostCallsAndAdsOffHidesTheVideoIcons) {
    // The channel and the switch are both in place before open(), since the start-up calls checked
    // in the previous test are made on opening. The AD switch is stored as the text "true" or
    // "false", not as a number.
    ChannelForTest channel("WX");
    engine::Prefs::setString("AD", "false");
    open();
    EXPECT_TRUE(host->calls().empty());
    for (int k = 1; k <= PictureLibrary::kBonusLevels; ++k)
        EXPECT_FALSE(bonusTile(k)->ad_video_icon->activeSelf()) << k;
    tap("allBtn");
    EXPECT_FALSE(engine::find("videoAdIcon"));
}

TEST_F(LevelSelect, StoredLevelFiveShowsPassedCurrentAndLockedTiles) {
    // The stored number is the current level: with 5, tiles 1 to 4 are passed, 5 is current, and 6
    // onwards are locked and hide their number behind "?".
    engine::Prefs::setInt("level", 5);
    open();
    tap("allBtn");
    for (int n = 1; n <= PictureLibrary::kFreeLevels; ++n) {
        SCOPED_TRACE(n);
        TileLook l = look(freeTile(n));
        if (n < 5) {
            EXPECT_STREQ(l.background, "unlockBg");
            EXPECT_EQ(l.text, std::to_string(n));
            EXPECT_STREQ(l.colour, "#FFB012");
        } else if (n == 5) {
            EXPECT_STREQ(l.background, "selectBg");
            EXPECT_EQ(l.text, "5");
            EXPECT_STREQ(l.colour, "#19F461");
        } else {
            EXPECT_STREQ(l.background, "lockBg");
            EXPECT_EQ(l.text, "?");
            EXPECT_STREQ(l.colour, "#D36EEF");
        }
    }
    // A locked tile ignores its press; an open one shows the progress display at once.
    tap(freeTile(6)->levelItem.get());
    // Half a second is longer than the wait between a tile's press and its load, so a load wrongly
    // started here would already show.
    run.runFor(0.5f);
    EXPECT_FALSE(progressBar()->activeSelf());
    EXPECT_EQ(engine::SceneManager::activeScene().name(), "Level");
    tap(freeTile(4)->levelItem.get());
    EXPECT_TRUE(progressBar()->activeSelf());
    EXPECT_EQ(runUntilLeft(), "level4");
}

// Each unlock reward opens the next block of ten; the free tiles show it at once.
TEST_F(LevelSelect, UnlockRewardsOpenBlocksOfTenUpToThirty) {
    struct Case {
        int stored;
        std::vector<int> after;
    };
    // A reward moves the level to the next multiple of ten: 1 goes to 10, 20 and 30, and 25 goes
    // to 30. A stored 0 is its own case and goes to 30 in one step.
    for (const Case& c : std::vector<Case>{{1, {10, 20, 30}}, {25, {30}}, {0, {30}}}) {
        SCOPED_TRACE(c.stored);
        engine::Prefs::setInt("level", c.stored);
        // SetUp() runs once for the whole test, so each case overwrites the stored level and opens
        // the scene again to start from it.
        open();
        tap("allBtn");
        for (int expected : c.after) {
            // Clearing the record makes the count below cover this press alone.
            host->clear();
            tap("unlockBtn");
            EXPECT_EQ(host->count("showRewardVideo"), 1);
            EXPECT_EQ(DDO::instance->rewardVideoAd_eventName, "UnlockLevel");
            // The press only asks for the video; the stored level must not move until the host
            // reports that it was completed.
            EXPECT_FALSE(engine::Prefs::getInt("level", 1) == expected) << "nothing before the reward";
            deliverReward();
            EXPECT_EQ(engine::Prefs::getInt("level", 1), expected);
            // The level reached becomes the current one, so its tile has the selected look and the
            // next tile stays locked.
            EXPECT_STREQ(look(freeTile(expected)).background, "selectBg");
            // The last free level has no tile after it to look at.
            if (expected < PictureLibrary::kFreeLevels) {
                EXPECT_STREQ(look(freeTile(expected + 1)).background, "lockBg");
            }
            EXPECT_STREQ(look(freeTile(1)).background, "unlockBg");
        }
        EXPECT_FALSE(engine::find("unlockBtn")) << "hidden once everything is open";
    }
}

// A level counts as passed only once its board is finished: the levels a reward opens show
// their open background with the picture still unpainted and no passed mark.
TEST_F(LevelSelect, LevelsOpenedByARewardAreNotShownAsPassed) {
    // Level 2 is finished on its own board before the level select opens, which gives the loop
    // below one passed level among the opened ones.
    ASSERT_TRUE(run.loadScene("level2"));
    run.step();
    // The fixed seed makes the painting run the same way each time.
    std::mt19937 random(1);
    progress_test::paintToTheEnd(random);
    run.step(2);
    open();
    tap("allBtn");
    tap("unlockBtn");
    deliverReward();
    ASSERT_EQ(engine::Prefs::getInt("level", 1), 10);
    // The reward made 10 the current level, so 1 to 9 are the tiles that show unlockBg.
    for (int n = 1; n <= 9; ++n) {
        SCOPED_TRACE(n);
        LevelItem* tile = freeTile(n);
        EXPECT_STREQ(look(tile).background, "unlockBg");
        // The mark is present on each open tile and is switched on or off, so the test requires it
        // to exist before reading its state.
        auto* mark = SceneSearch::FindDeep<GameObject>(tile->unlockBg->transform(), LevelTiles::kPassedMark);
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->activeSelf(), n == 2) << "only level 2's board is finished";
        auto* picture = SceneSearch::FindDeep<engine::Image>(tile->unlockBg->transform(), "picture");
        EXPECT_EQ(picture->sprite() == PictureThumbnails::finished("level" + std::to_string(n)), false)
            << "the board as painted, not the finished picture";
    }
}

TEST_F(LevelSelect, AtThirtyTheUnlockButtonShowsOnlyOnTheAllTab) {
    // Opening with 30 already stored still offers the button on the "all" tab. It goes away after
    // the reward, although the stored number ends at the last free level.
    engine::Prefs::setInt("level", 30);
    open();
    EXPECT_FALSE(engine::find("unlockBtn"));
    tap("allBtn");
    EXPECT_TRUE(engine::find("unlockBtn"));
    tap("newBtn");
    EXPECT_FALSE(engine::find("unlockBtn"));
    tap("allBtn");
    ASSERT_TRUE(engine::find("unlockBtn"));
    tap("unlockBtn");
    deliverReward();
    EXPECT_EQ(engine::Prefs::getInt("level", 1), PictureLibrary::kFreeLevels);
    EXPECT_FALSE(engine::find("unlockBtn"));
}

TEST_F(LevelSelect, TheTabsTakeTheSelectedLook) {
    open();
    // The pointers stay good across the tab change, because the tabs recolour the same images. The
    // expected colours come from the two sample images on Level: purple for the selected tab and
    // yellow for the other.
    auto* newLook = button("newBtn")->getComponent<engine::Image>();
    auto* allLook = button("allBtn")->getComponent<engine::Image>();
    EXPECT_EQ(newLook->color(), level->purpleBtnBg->color());
    EXPECT_EQ(allLook->color(), level->yellowBtnBg->color());
    tap("allBtn");
    EXPECT_EQ(newLook->color(), level->yellowBtnBg->color());
    EXPECT_EQ(allLook->color(), level->purpleBtnBg->color());
}

// A locked bonus tile asks for a video and loads nothing; the reward opens only its level.
TEST_F(LevelSelect, ABonusRewardOpensOnlyItsTileAndThenItsBoardLoads) {
    open();
    // Drops the start-up calls, so the exact comparison below sees just what the press caused.
    host->clear();
    tap(bonusTile(3)->levelItem.get());
    EXPECT_EQ(DDO::instance->rewardVideoAd_eventName, "UnlockVip");
    // The parameter carries the pressed tile's number as text, and the reward uses it later to
    // find the level to open.
    EXPECT_EQ(DDO::instance->rewardVideoAd_eventName_param, "3");
    EXPECT_EQ(host->methods(), std::vector<std::string>{"showRewardVideo"});
    // A full second gives a mistaken load time to begin before the scene is checked.
    run.runFor(1.0f);
    EXPECT_FALSE(progressBar()->activeSelf());
    EXPECT_EQ(engine::SceneManager::activeScene().name(), "Level");

    deliverReward();
    // Level k is stored at index k - 1 of the 14 flags, so level 3 sets the third entry, and the
    // other thirteen stay 0.
    EXPECT_EQ(engine::Prefs::getString("vipPP", ""), "0,0,1,0,0,0,0,0,0,0,0,0,0,0");
    for (int k = 1; k <= PictureLibrary::kBonusLevels; ++k)
        EXPECT_EQ(bonusTile(k)->ad_video_icon->activeSelf(), k != 3) << k;

    // The capture starts after the reward and right before the press, so its first line must be
    // the load's first percentage, "0".
    engine::LogCapture log;
    tap(bonusTile(3)->levelItem.get());
    EXPECT_TRUE(progressBar()->activeSelf());
    EXPECT_EQ(runUntilLeft(), "Vip3");
    EXPECT_GE(log.count(engine::LogLevel::Info, ""), 3) << "the bonus load logs its percentages";
    EXPECT_EQ(log.lines().front().text, "0");
}

TEST_F(LevelSelect, ARewardForAnUnknownBonusLevelWritesNothing) {
    open();
    // The bonus levels are 1 to 14: "0" and "15" lie just outside on either side, and "x" is not a
    // number at all.
    for (const char* id : {"0", "15", "x"}) {
        // The event is filled in by hand and the refresh called directly, because no tile could
        // produce these ids.
        DDO::instance->rewardVideoAd_eventName = "UnlockVip";
        DDO::instance->rewardVideoAd_eventName_param = id;
        level->refreshVipAfterAdVideo();
        // The key has to be absent altogether; a list of zeros written back would also count as a
        // failure.
        EXPECT_FALSE(engine::Prefs::hasKey("vipPP")) << id;
    }
    for (int k = 1; k <= PictureLibrary::kBonusLevels; ++k) EXPECT_TRUE(bonusTile(k)->ad_video_icon->activeSelf()) << k;
}

// Every tile of both tabs, reached by scrolling the list with the wheel and pressed, opens its
// own board.
TEST_F(LevelSelect, EveryTileOpensItsBoard) {
    // Level 30 opens the free tiles, and with ads off the bonus tiles load without a reward, so no
    // tile needs unlocking first.
    engine::Prefs::setInt("level", 30);
    engine::Prefs::setString("AD", "false");
    for (const auto& entry : PictureLibrary::all()) {
        SCOPED_TRACE(entry.name);
        // Loaded separately from the scene, to know how many cells the board should have.
        auto picture = PictureLibrary::load(entry.name);
        ASSERT_TRUE(picture) << picture.error.text();
        // Reopened on each pass, since the previous press left the level select for a board.
        open();
        const char* list = entry.bonus ? "newScrollView" : "allScrollView";
        if (!entry.bonus) tap("allBtn");
        GameObject* tile = entry.bonus ? bonusTile(entry.number)->gameObject() : freeTile(entry.number)->gameObject();
        scrollTo(tile, list);
        tap(SceneSearch::FindChildObject(*tile, "levelItem"));
        // Stops the test on a wrong scene, because the lookups below dereference objects that
        // exist on a board.
        ASSERT_EQ(runUntilLeft(), entry.name);
        run.step();
        // A cell of the picture ends up either under "tiles" or under "background", so the two
        // counts together must equal width times height.
        int tiles = engine::find("colors/tiles")->transform().childCount() +
                    engine::find("colors/background")->transform().childCount();
        EXPECT_EQ(tiles, picture.picture->width() * picture.picture->height());
    }
}

// A drag scrolls the list and presses nothing on the way; the wheel scrolls it too.
TEST_F(LevelSelect, TheListScrollsByDragAndByWheel) {
    // With 30 stored, tile 5 is open, so a drag mistaken for a press would show the progress bar.
    engine::Prefs::setInt("level", 30);
    open();
    tap("allBtn");
    auto* content = engine::UiFactory::rect(SceneSearch::FindChildObject(*engine::find("allScrollView"), "Content"));
    const float start = content->anchoredPosition().y;
    glm::vec2 from = engine::UiFactory::rect(freeTile(5)->levelItem.get())->screenCenter();
    run.input().feedPointerDown(from);
    run.step();
    // Ten moves of 50, one per frame, make a drag of 500 in all; the check below asks for more
    // than 300 of it.
    for (int i = 1; i <= 10; ++i) {
        run.input().feedPointerMove(from + glm::vec2(0, 50.0f * static_cast<float>(i)));
        run.step();
    }
    run.input().feedPointerUp(from + glm::vec2(0, 500));
    run.step();
    run.runFor(4.0f); // the fling comes to rest
    EXPECT_GT(content->anchoredPosition().y, start + 300) << "the content follows the finger up";
    EXPECT_FALSE(progressBar()->activeSelf()) << "the tile under the finger was not pressed";

    const float dragged = content->anchoredPosition().y;
    // The drag left the pointer elsewhere, and the wheel needs it over the list.
    run.input().feedPointerMove(engine::UiFactory::rect(engine::find("allScrollView"))->screenCenter());
    run.step();
    run.input().feedWheel(1.0f);
    run.step(2);
    // The content's y grows as the list is dragged up, so scrolling back lowers it, here by more
    // than 50 for one notch.
    EXPECT_LT(content->anchoredPosition().y, dragged - 50) << "the wheel scrolls back up";
}
