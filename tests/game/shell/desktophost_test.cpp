// The desktop host's cards, driven through real pointer input on the headless runner: the
// reward card grants only when waited out, the interstitial closes only after its wait, the
// splash always hands over to the main camera; pages, the exit question and other calls; the
// ad policy holding back what it refuses.
#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "engine/platform/AppFacilities.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/HostCallbackQueue.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiSystem.h"
#include "game/shell/AdManager.h"
#include "game/shell/DesktopHost.h"
#include "game/shell/Notice.h"
#include "engine/platform/Localization.h"
#include "game/shell/HostAdCard.h"
#include "game/shell/HostAdPolicy.h"
#include "game/shell/HostQuitCard.h"

using game::AdManager;
using game::DDO;
using game::DesktopHost;
using game::HostAdCard;
using game::HostAdPolicy;

namespace {

// Each test sends a request through AdManager or DDO::callAndroid, lets frames pass or taps a
// button, and then reads what DesktopHost did: the open card or exit question, the pages handed to
// the launcher, the engine's quit flag, and the receiver calls in the journal. Cards are timed by
// frames, and the callback of a finished card arrives in a later frame than its closing. The
// constructor's order matters: preferences and launcher are replaced first, and the host is
// installed before the shell objects that make the bridge.
class DesktopHostTest : public ::testing::Test {
protected:
    DesktopHostTest() {
        engine::Prefs::install(std::make_unique<engine::PrefStore>(""));
        engine::UiSystem::current().setScreenSizeOverride({720, 1280});
        // The launcher only records the address and reports success, so no browser opens during
        // the tests.
        engine::AppFacilities::setLauncher([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        game::ShellObjects::installIdentity();
        DesktopHost::install();
        game::ShellObjects::create();
        // A board scene's HUD and camera stand-ins, and a button of the scene under the cards.
        engine::GameObject* hud = engine::UiFactory::canvas("Canvas");
        hud->addComponent<shell_test::Receiver>(std::vector<std::string>{"refreshUIAfterAdVideo"}, &journal);
        // At 700 by 1200 in a 720 by 1280 window this button lies under nearly every point, so a
        // tap that slips through a card shows up as "scene button".
        sceneButton = engine::UiFactory::button(&hud->transform(), "Under", "Under", {0, 0, 1, 1});
        engine::UiFactory::rect(sceneButton)->place({0.5f, 0.5f}, {0, 0}, {700, 1200});
        sceneButton->onClick.addListener([this] { journal.push_back("scene button"); });
        engine::GameObject* camera = engine::GameObject::create("Main Camera");
        camera->setTag("MainCamera");
        camera->addComponent<shell_test::Receiver>(std::vector<std::string>{"goToHomeSence"}, &journal);
        run.step();
    }
    ~DesktopHostTest() override {
        DDO::jo.reset();
        engine::HostBridge::unregisterFactory(DDO::hostClassName());
        // The constructor's launcher captures this fixture, so it must be taken out before the
        // fixture goes.
        engine::AppFacilities::setLauncher(nullptr);
        engine::Prefs::install(std::make_unique<engine::PrefStore>(""));
    }

    // Needs a live host: the reference cast throws std::bad_cast if the host is of another type.
    DesktopHost& host() { return dynamic_cast<DesktopHost&>(*DDO::jo); }
    // Null when no card is open. The host is looked up on each call, so after a replacement this
    // asks the new one.
    HostAdCard* card() { return host().openCard(); }
    game::HostQuitCard* question() { return host().quitCard(); }
    // Press and release each get a frame, so a tap also moves the clock on by 2/60 of a second.
    void tap(glm::vec2 p) {
        run.input().feedPointerDown(p);
        run.step();
        run.input().feedPointerUp(p);
        run.step();
    }
    // A card must be open, as its button is read without a check.
    void tapCardButton() { tap(engine::UiFactory::rect(card()->button())->screenCenter()); }
    void tapButton(engine::Button* b) { tap(engine::UiFactory::rect(b)->screenCenter()); }
    // The event is set before the request because the host's later answer is routed by it.
    void askForReward() {
        DDO::instance->rewardVideoAd_eventName = "AutoFill";
        DDO::instance->rewardVideoAd_eventName_param = "3";
        AdManager::instance->showRewardVideo();
    }

    engine::LogCapture log;
    engine::HeadlessRunner run{1.0f / 60.0f};
    std::vector<std::string> journal;
    std::vector<std::string> opened;
    engine::Button* sceneButton = nullptr;
};

TEST_F(DesktopHostTest, TheBridgeMakesTheDesktopHost) {
    ASSERT_NE(DDO::jo, nullptr);
    EXPECT_NE(dynamic_cast<DesktopHost*>(DDO::jo.get()), nullptr);
}

TEST_F(DesktopHostTest, ARewardCardWaitedOutGrantsOnceInALaterFrame) {
    askForReward();
    ASSERT_NE(card(), nullptr);
    EXPECT_EQ(card()->kind(), HostAdCard::Kind::RewardVideo);
    // A tap on the dimmed game does not reach the scene's button.
    tap(engine::UiFactory::rect(sceneButton)->screenCenter() + glm::vec2(0, 560));
    // The tap fell 560 from the button's centre, within its half height of 600, so only the card
    // kept it from the button.
    EXPECT_TRUE(journal.empty());

    // The limit of 600 frames, ten seconds, ends the wait if the card never closes.
    run.runUntil([&] { return card() == nullptr; }, 600);
    // The clock also holds the frame the constructor ran before the card opened, about 0.017
    // seconds, which the tolerance absorbs.
    EXPECT_NEAR(static_cast<float>(run.engine().time()), HostAdCard::kRewardSeconds, 0.2f);
    EXPECT_TRUE(journal.empty()) << "the callback comes in a later frame";
    run.step();
    EXPECT_EQ(journal, std::vector<std::string>{"Canvas.refreshUIAfterAdVideo()"});
    // Two more seconds would reveal a second grant.
    run.runFor(2);
    EXPECT_EQ(journal.size(), 1u);
}

TEST_F(DesktopHostTest, ARewardCardClosedEarlyGrantsNothing) {
    askForReward();
    run.runFor(4.5f);
    // The card is about to be closed at roughly 4.5 seconds, which must stay below kRewardSeconds
    // for this to count as early.
    tapCardButton();
    EXPECT_EQ(card(), nullptr);
    run.runFor(3);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(engine::HostCallbackQueue::current().pending(), 0u);
}

TEST_F(DesktopHostTest, AnInterstitialClosesOnlyAfterItsWait) {
    // A request at the start of play is refused, so the spacing has to pass before a card can
    // open.
    run.runFor(static_cast<float>(HostAdPolicy::kSpacing));
    AdManager::instance->showInterstitial();
    ASSERT_NE(card(), nullptr);
    EXPECT_EQ(card()->kind(), HostAdCard::Kind::Interstitial);
    EXPECT_FALSE(card()->button()->interactable());
    tapCardButton();
    EXPECT_NE(card(), nullptr) << "not closable yet";
    // The full wait runs on top of the frames the tap used, so the button is past its limit when
    // it is read.
    run.runFor(HostAdCard::kInterstitialCloseAfter);
    EXPECT_TRUE(card()->button()->interactable());
    // Unlike the reward card and the splash, this one does not close by itself.
    run.runFor(5);
    EXPECT_NE(card(), nullptr) << "it waits for the player";
    tapCardButton();
    EXPECT_EQ(card(), nullptr);
    run.step();
    EXPECT_TRUE(journal.empty()) << "no callback follows an interstitial";
}

// The game's requests all reach the host; it shows what its policy allows.
TEST_F(DesktopHostTest, TheHostHoldsBackTheInterstitialsItsPolicyRefuses) {
    AdManager::instance->showInterstitial();
    EXPECT_EQ(card(), nullptr) << "not in the first minutes of play";
    EXPECT_EQ(log.count(engine::LogLevel::Info, "Host: no interstitial now"), 1);

    // The session's first finished picture: its card is up, and stays uncovered.
    run.runFor(static_cast<float>(HostAdPolicy::kSpacing));
    // This object stands in for the finished picture's card, and whether it is active decides the
    // requests below.
    engine::GameObject* win = engine::UiFactory::object(&engine::find("Canvas")->transform(), "win");
    // The extra second rules out a refusal for a card too newly shown; what is left is that this
    // is the session's first.
    run.runFor(static_cast<float>(HostAdPolicy::kCardSeen) + 1);
    AdManager::instance->showInterstitial();
    EXPECT_EQ(card(), nullptr);

    // A later picture's card, once it has been seen for a while.
    win->setActive(false);
    // The card stays hidden for a frame, so that its return counts as a second appearance.
    run.step();
    win->setActive(true);
    run.step();
    AdManager::instance->showInterstitial();
    EXPECT_EQ(card(), nullptr) << "the card has only just come up";
    run.runFor(static_cast<float>(HostAdPolicy::kCardSeen));
    AdManager::instance->showInterstitial();
    ASSERT_NE(card(), nullptr);
    EXPECT_EQ(card()->kind(), HostAdCard::Kind::Interstitial);
}

TEST_F(DesktopHostTest, TheSplashHandsOverToTheMainCameraWhenOverOrSkipped) {
    DDO::callAndroid("showSplash");
    // The extra 0.1 seconds, six frames, leave room for the callback that follows the closing.
    run.runFor(HostAdCard::kSplashSeconds + 0.1f);
    EXPECT_EQ(card(), nullptr);
    EXPECT_EQ(journal, std::vector<std::string>{"Main Camera.goToHomeSence()"});

    journal.clear();
    // The first splash stored today's date, which would keep the second from showing a card at
    // all.
    engine::Prefs::deleteKey(DesktopHost::kSponsorDayKey);
    DDO::callAndroid("showSplash");
    run.step();
    // Closing the splash early still hands over, whereas a reward card closed early sends nothing.
    tapCardButton();
    EXPECT_EQ(card(), nullptr);
    run.step();
    EXPECT_EQ(journal, std::vector<std::string>{"Main Camera.goToHomeSence()"});
}

TEST_F(DesktopHostTest, TheSponsorCardShowsOnceADayAndTheGameStartsEitherWay) {
    DDO::callAndroid("showSplash");
    ASSERT_NE(card(), nullptr);
    // The day is recorded when the card opens, not when it closes, and is saved at once, so
    // quitting during the splash does not bring it back the same day.
    EXPECT_EQ(engine::Prefs::getString(DesktopHost::kSponsorDayKey), HostAdPolicy::today());
    EXPECT_FALSE(engine::Prefs::store().hasUnsavedChanges());
    run.runFor(HostAdCard::kSplashSeconds + 0.1f);

    journal.clear();
    DDO::callAndroid("showSplash");
    EXPECT_EQ(card(), nullptr) << "shown today already";
    // With no card to wait for, the hand-over comes after one frame instead of kSplashSeconds.
    run.step();
    EXPECT_EQ(journal, std::vector<std::string>{"Main Camera.goToHomeSence()"});
}

// A later bridge makes a new host: the old host's splash still hands over, its cards go.
TEST_F(DesktopHostTest, AReplacedHostsSplashStillHandsOver) {
    DDO::callAndroid("showSplash");
    // Adding a second DDO makes a new host in place of the old one, while the old splash is still
    // up.
    engine::GameObject::create("DDO 2")->addComponent<DDO>();
    EXPECT_EQ(card(), nullptr);
    run.step();
    EXPECT_EQ(journal, std::vector<std::string>{"Main Camera.goToHomeSence()"});
    EXPECT_EQ(engine::find(DesktopHost::kOverlayName), nullptr);
}

TEST_F(DesktopHostTest, ACallbackWhoseObjectWentIsSkipped) {
    DDO::callAndroid("showSplash");
    // The camera goes while the splash is still running, so the hand-over finds no receiver when
    // the card ends.
    engine::destroy(engine::find("Main Camera"));
    run.runFor(HostAdCard::kSplashSeconds + 0.5f);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "goToHomeSence skipped"), 1);
}

TEST_F(DesktopHostTest, CardsStayInFrontAcrossSceneLoads) {
    engine::SceneManager::registerSimpleScene("ShellTestOther",
                                              [](engine::Scene&) { engine::UiFactory::canvas("Canvas"); });
    askForReward();
    ASSERT_TRUE(run.loadScene("ShellTestOther"));
    ASSERT_NE(card(), nullptr);
    // The card's object belongs to the persistent scene, which is why loading another scene leaves
    // it open.
    EXPECT_EQ(card()->gameObject()->scene(), &run.engine().persistentScene());
}

TEST_F(DesktopHostTest, PagesExitAndOtherCalls) {
    DDO::callAndroid("kan", {"https://feed.example.org/gem-mosaic"});
    DDO::callAndroid("kan", {"https://feed.example.org/a;page=2"});
    // The host name is turned into its ASCII form and the path into percent-encoded UTF-8, three
    // bytes a character: 精 becomes %E7%B2%BE.
    DDO::callAndroid("kan", {"https://例子.example.org/精选"});
    EXPECT_EQ(opened,
              (std::vector<std::string>{"https://feed.example.org/gem-mosaic", "https://feed.example.org/a;page=2",
                                        "https://xn--fsqu00a.example.org/%E7%B2%BE%E9%80%89"}));
    EXPECT_EQ(game::Notice::shown(), "") << "a page that opened needs no word";
    // A refused page says so on the screen for a few seconds.
    DDO::callAndroid("kan", {"file:///etc/passwd"});
    // Still three: the refused address never reached the launcher.
    EXPECT_EQ(opened.size(), 3u);
    EXPECT_EQ(game::Notice::shown(), engine::Localization::text("url.refused"));
    run.runFor(game::Notice::kSeconds + 0.5f);
    EXPECT_EQ(game::Notice::shown(), "");

    engine::Log::setVerbose(false);
    DDO::callAndroid("doGameInit");
    DDO::callAndroid("enterGame");
    EXPECT_TRUE(log.contains("Host: doGameInit()"));
    EXPECT_EQ(log.count(engine::LogLevel::Info, "Host: enterGame()"), 1);
    // These calls leave a log line and nothing else: no card opens and the game does not quit.
    EXPECT_EQ(card(), nullptr);
    EXPECT_FALSE(run.engine().quitRequested());
}

TEST_F(DesktopHostTest, TheExitAsksFirstAndWarnsOfUnsentTyping) {
    DDO::callAndroid("doGameCenterExit");
    run.step();
    ASSERT_NE(question(), nullptr);
    EXPECT_FALSE(question()->warnsOfTyping());
    EXPECT_FALSE(run.engine().quitRequested());
    tapButton(question()->stayButton());
    EXPECT_EQ(question(), nullptr);
    EXPECT_FALSE(run.engine().quitRequested());

    // The back key asks again while the question is up: that answers it with "Stay".
    DDO::callAndroid("doGameCenterExit");
    run.step();
    DDO::callAndroid("doGameCenterExit");
    EXPECT_EQ(question(), nullptr);
    EXPECT_FALSE(run.engine().quitRequested());

    engine::InputField* field = engine::UiFactory::inputField(&engine::find("Canvas")->transform(), "typed", "");
    field->setText("half a message");
    // Leaves an unsaved change behind, so that the last check proves quitting writes the
    // preferences.
    engine::Prefs::setInt("level", 4);
    DDO::callAndroid("doGameCenterExit");
    run.step();
    ASSERT_NE(question(), nullptr);
    EXPECT_TRUE(question()->warnsOfTyping());
    tapButton(question()->quitButton());
    // Quitting only raises a flag on the engine, so the test runs on and can look at the store
    // afterwards.
    EXPECT_TRUE(run.engine().quitRequested());
    EXPECT_FALSE(engine::Prefs::store().hasUnsavedChanges());
}

} // namespace
