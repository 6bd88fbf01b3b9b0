// The desktop host's cards, driven through real pointer input on the headless runner: the
// reward card grants only when waited out, the interstitial closes only after its wait, the
// splash always hands over to the main camera; pages, the exit and other calls.
#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "engine/platform/AppFacilities.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/HostCallbackQueue.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"
#include "game/shell/AdManager.h"
#include "game/shell/DesktopHost.h"
#include "game/shell/Notice.h"
#include "engine/platform/Localization.h"
#include "game/shell/HostAdCard.h"

using game::AdManager;
using game::DDO;
using game::DesktopHost;
using game::HostAdCard;

namespace {

class DesktopHostTest : public ::testing::Test {
protected:
    DesktopHostTest() {
        engine::Prefs::install(std::make_unique<engine::PrefStore>(""));
        engine::UiSystem::current().setScreenSizeOverride({720, 1280});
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
        engine::AppFacilities::setLauncher(nullptr);
        engine::Prefs::install(std::make_unique<engine::PrefStore>(""));
    }

    DesktopHost& host() { return dynamic_cast<DesktopHost&>(*DDO::jo); }
    HostAdCard* card() { return host().openCard(); }
    void tap(glm::vec2 p) {
        run.input().feedPointerDown(p);
        run.step();
        run.input().feedPointerUp(p);
        run.step();
    }
    void tapCardButton() { tap(engine::UiFactory::rect(card()->button())->screenCenter()); }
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
    EXPECT_TRUE(journal.empty());

    run.runUntil([&] { return card() == nullptr; }, 600);
    EXPECT_NEAR(static_cast<float>(run.engine().time()), HostAdCard::kRewardSeconds, 0.2f);
    EXPECT_TRUE(journal.empty()) << "the callback comes in a later frame";
    run.step();
    EXPECT_EQ(journal, std::vector<std::string>{"Canvas.refreshUIAfterAdVideo()"});
    run.runFor(2);
    EXPECT_EQ(journal.size(), 1u);
}

TEST_F(DesktopHostTest, ARewardCardClosedEarlyGrantsNothing) {
    askForReward();
    run.runFor(4.5f);
    tapCardButton();
    EXPECT_EQ(card(), nullptr);
    run.runFor(3);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(engine::HostCallbackQueue::current().pending(), 0u);
}

TEST_F(DesktopHostTest, AnInterstitialClosesOnlyAfterItsWait) {
    AdManager::instance->showInterstitial();
    ASSERT_NE(card(), nullptr);
    EXPECT_EQ(card()->kind(), HostAdCard::Kind::Interstitial);
    EXPECT_FALSE(card()->button()->interactable());
    tapCardButton();
    EXPECT_NE(card(), nullptr) << "not closable yet";
    run.runFor(HostAdCard::kInterstitialCloseAfter);
    EXPECT_TRUE(card()->button()->interactable());
    run.runFor(5);
    EXPECT_NE(card(), nullptr) << "it waits for the player";
    tapCardButton();
    EXPECT_EQ(card(), nullptr);
    run.step();
    EXPECT_TRUE(journal.empty()) << "no callback follows an interstitial";
}

TEST_F(DesktopHostTest, TheSplashHandsOverToTheMainCameraWhenOverOrSkipped) {
    DDO::callAndroid("showSplash");
    run.runFor(HostAdCard::kSplashSeconds + 0.1f);
    EXPECT_EQ(card(), nullptr);
    EXPECT_EQ(journal, std::vector<std::string>{"Main Camera.goToHomeSence()"});

    journal.clear();
    DDO::callAndroid("showSplash");
    run.step();
    tapCardButton();
    EXPECT_EQ(card(), nullptr);
    run.step();
    EXPECT_EQ(journal, std::vector<std::string>{"Main Camera.goToHomeSence()"});
}

// A later bridge makes a new host: the old host's splash still hands over, its cards go.
TEST_F(DesktopHostTest, AReplacedHostsSplashStillHandsOver) {
    DDO::callAndroid("showSplash");
    engine::GameObject::create("DDO 2")->addComponent<DDO>();
    EXPECT_EQ(card(), nullptr);
    run.step();
    EXPECT_EQ(journal, std::vector<std::string>{"Main Camera.goToHomeSence()"});
    EXPECT_EQ(engine::find(DesktopHost::kOverlayName), nullptr);
}

TEST_F(DesktopHostTest, ACallbackWhoseObjectWentIsSkipped) {
    DDO::callAndroid("showSplash");
    engine::destroy(engine::find("Main Camera"));
    run.runFor(HostAdCard::kSplashSeconds + 0.5f);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "goToHomeSence skipped"), 1);
}

TEST_F(DesktopHostTest, CardsStayInFrontAcrossSceneLoads) {
    engine::SceneManager::registerSimpleScene("ShellTestOther", [](engine::Scene&) { engine::UiFactory::canvas("Canvas"); });
    askForReward();
    ASSERT_TRUE(run.loadScene("ShellTestOther"));
    ASSERT_NE(card(), nullptr);
    EXPECT_EQ(card()->gameObject()->scene(), &run.engine().persistentScene());
}

TEST_F(DesktopHostTest, PagesExitAndOtherCalls) {
    DDO::callAndroid("kan", {"https://feed.example.org/gem-mosaic"});
    DDO::callAndroid("kan", {"https://feed.example.org/a;page=2"});
    DDO::callAndroid("kan", {"https://例子.example.org/精选"});
    EXPECT_EQ(opened, (std::vector<std::string>{"https://feed.example.org/gem-mosaic", "https://feed.example.org/a;page=2",
                                                "https://xn--fsqu00a.example.org/%E7%B2%BE%E9%80%89"}));
    EXPECT_EQ(game::Notice::shown(), "") << "a page that opened needs no word";
    // A refused page says so on the screen for a few seconds.
    DDO::callAndroid("kan", {"file:///etc/passwd"});
    EXPECT_EQ(opened.size(), 3u);
    EXPECT_EQ(game::Notice::shown(), engine::Localization::text("url.refused"));
    run.runFor(game::Notice::kSeconds + 0.5f);
    EXPECT_EQ(game::Notice::shown(), "");

    engine::Log::setVerbose(false);
    DDO::callAndroid("doGameInit");
    DDO::callAndroid("enterGame");
    EXPECT_TRUE(log.contains("Host: doGameInit()"));
    EXPECT_EQ(log.count(engine::LogLevel::Info, "Host: enterGame()"), 1);
    EXPECT_EQ(card(), nullptr);
    EXPECT_FALSE(run.engine().quitRequested());

    engine::Prefs::setInt("level", 4);
    DDO::callAndroid("doGameCenterExit");
    EXPECT_TRUE(run.engine().quitRequested());
    EXPECT_FALSE(engine::Prefs::store().hasUnsavedChanges());
}

} // namespace
