// Reward routing and the host's callbacks: each event reaches its receiver, callbacks come a
// frame later and grant each time, and missing receivers or unknown events grant nothing.
#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "engine/platform/HostCallbackQueue.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"
#include "game/shell/AdManager.h"
#include "ChannelForTest.h"

using game::AdManager;
using game::DDO;

namespace {

// The tests drive AdManager against a pending event kept in DDO::instance and read two records:
// the requests the host received, and the journal of receiver calls. A reward request either goes
// to the host, whose answer is queued and dispatched by a later frame step, or is granted on the
// spot where the channel needs no host. The answer does not say which event it belongs to, so
// routing goes by the event held when the callback runs. Each test therefore sets the event first,
// and steps a frame before reading a reward that came through the host.
class AdRoutingTest : public shell_test::ShellTest {
protected:
    // Runs after the base constructor has created the shell objects. The camera answers two
    // methods, so the journal also tells which of them an event chose.
    void SetUp() override {
        receiver("Main Camera", {"refreshUIAfterAdVideo", "refreshVipAfterAdVideo"}, true);
        receiver("Canvas", {"refreshUIAfterAdVideo"});
        receiver("animalSound", {"refreshUIAfterAdVideo"});
    }
    /// The host's "video watched" answer, as the phone's host gives it.
    void hostRewards() { host->deliver(AdManager::kObjectName, "rewardVideoAdComplete"); }
};

TEST_F(AdRoutingTest, EachEventReachesItsReceiverAfterTheHostsCallback) {
    // The parentheses in `granted` are empty even where a parameter is set: "AutoFill" with "2"
    // still journals "Canvas.refreshUIAfterAdVideo()". The parameter is not passed along as the
    // call's argument; it stays in DDO.
    struct Case {
        const char* event;
        const char* param;
        const char* granted;
    } cases[] = {
        {"UnlockLevel", "", "Main Camera.refreshUIAfterAdVideo()"},
        {"UnlockVip", "7", "Main Camera.refreshVipAfterAdVideo()"},
        {"AutoFill", "2", "Canvas.refreshUIAfterAdVideo()"},
        {"AnimalSound", "", "animalSound.refreshUIAfterAdVideo()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        journal.clear();
        // The host's record and the journal both grow for the life of the fixture, so each case
        // empties them to compare against its own single entry.
        host->clear();
        setEvent(c.event, c.param);
        AdManager::instance->showRewardVideo();
        EXPECT_EQ(host->methods(), std::vector<std::string>{"showRewardVideo"});
        EXPECT_TRUE(journal.empty()) << "no reward before the video has been watched";

        hostRewards();
        EXPECT_TRUE(journal.empty()) << "a callback never runs inside the call that sends it";
        run.step();
        EXPECT_EQ(journal, std::vector<std::string>{c.granted});
        EXPECT_EQ(DDO::instance->rewardVideoAd_eventName, c.event) << "nothing clears the pending event";
        EXPECT_EQ(DDO::instance->rewardVideoAd_eventName_param, c.param);
    }
}

// Answers are not paired with requests: one request followed by two answers grants twice, and the
// one step dispatches both queued callbacks.
TEST_F(AdRoutingTest, TwoHostCallbacksGrantTwice) {
    setEvent("AutoFill", "3");
    AdManager::instance->showRewardVideo();
    hostRewards();
    hostRewards();
    run.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"Canvas.refreshUIAfterAdVideo()", "Canvas.refreshUIAfterAdVideo()"}));
}

TEST_F(AdRoutingTest, ReceiverNotInTheSceneGrantsNothingAndTheEventStays) {
    // A frame passes before the request, so that the Canvas is gone by the time the answer is
    // routed.
    engine::destroy(engine::find("Canvas"));
    run.step();
    setEvent("AutoFill", "3");
    AdManager::instance->showRewardVideo();
    hostRewards();
    run.step();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(DDO::instance->rewardVideoAd_eventName, "AutoFill");

    // Back in a scene with a HUD, the next callback grants the same event.
    receiver("Canvas", {"refreshUIAfterAdVideo"});
    // No second request is made. The event left in DDO is enough for this answer to find the new
    // Canvas.
    hostRewards();
    run.step();
    EXPECT_EQ(journal, std::vector<std::string>{"Canvas.refreshUIAfterAdVideo()"});
}

TEST_F(AdRoutingTest, UnknownOrMissingEventsGrantNothing) {
    // Event names compare exactly, with no trimming or case folding: "autofill" differs from
    // "AutoFill" by case and "UnlockLevel " by its trailing space.
    for (const char* event : {"", "autofill", "UnlockLevel ", "Coins"}) {
        SCOPED_TRACE(event);
        setEvent(event, "3");
        // Calling the method directly bypasses the host's queue, so a grant would be in the
        // journal on return and no frame step is needed.
        AdManager::instance->rewardVideoAdComplete();
    }
    EXPECT_TRUE(journal.empty());
}

// A parameter outlives the event it was set for, so it means something only together with the
// event name: here "9" is still stored after an "UnlockLevel" grant.
TEST_F(AdRoutingTest, ALevelUnlockAfterABonusUnlockKeepsTheBonusParameter) {
    setEvent("UnlockVip", "9");
    AdManager::instance->rewardVideoAdComplete();
    DDO::instance->rewardVideoAd_eventName = "UnlockLevel"; // the unlock button sets the name only
    AdManager::instance->rewardVideoAdComplete();
    EXPECT_EQ(journal, (std::vector<std::string>{"Main Camera.refreshVipAfterAdVideo()",
                                                 "Main Camera.refreshUIAfterAdVideo()"}));
    EXPECT_EQ(DDO::instance->rewardVideoAd_eventName_param, "9");
}

// With ads off on "APK" (and on "WX"), the reward is granted inside the button's own handler.
TEST_F(AdRoutingTest, ARewardGrantedAtOnceRunsInsideTheRequestersHandler) {
    engine::UiSystem::current().setScreenSizeOverride({720, 1280});
    // The canvas is called "Hud" because "Canvas" is already the name of the receiver that the
    // "AutoFill" reward must reach.
    engine::GameObject* hud = engine::UiFactory::canvas("Hud");
    engine::Button* video = engine::UiFactory::button(&hud->transform(), "Video", "Video", {1, 0, 0, 1});
    engine::UiFactory::rect(video)->place({0.5f, 0.5f}, {0, 0}, {300, 100});
    // The two markers bracket the request: a queued grant would land after "handler ends" instead
    // of between them.
    video->onClick.addListener([this] {
        journal.push_back("handler begins");
        DDO::instance->rewardVideoAd_eventName = "AutoFill";
        DDO::instance->rewardVideoAd_eventName_param = "3";
        AdManager::instance->showRewardVideo();
        journal.push_back("handler ends");
    });
    run.step();
    for (const char* code : {"APK", "WX"}) {
        SCOPED_TRACE(code);
        game::ChannelForTest channel(code);
        // "APK" needs this setting to grant at once, since it asks the host while ads are on. "WX"
        // grants at once with either value.
        engine::Prefs::setString("AD", "false");
        journal.clear();
        glm::vec2 at = engine::UiFactory::rect(video)->screenCenter();
        run.input().feedPointerDown(at);
        run.step();
        run.input().feedPointerUp(at);
        run.step();
        EXPECT_EQ(journal,
                  (std::vector<std::string>{"handler begins", "Canvas.refreshUIAfterAdVideo()", "handler ends"}));
        EXPECT_EQ(host->count("showRewardVideo"), 0);
    }
}

// A channel that grants rewards at once ("PC") asks a host that answers every reward (the web
// page's) instead, and grants only on its answer; a desktop host is never asked there.
TEST_F(AdRoutingTest, AHostThatAnswersEveryRewardIsAskedWhereRewardsComeAtOnce) {
    game::ChannelForTest channel("PC");
    setEvent("AutoFill", "3");
    AdManager::instance->showRewardVideo();
    EXPECT_EQ(journal, std::vector<std::string>{"Canvas.refreshUIAfterAdVideo()"}) << "a desktop host is not asked";
    EXPECT_EQ(host->count("showRewardVideo"), 0);

    journal.clear();
    // Channel and event stay the same, so this flag alone turns the immediate grant into a request
    // to the host.
    host->setAnswersEveryReward(true);
    AdManager::instance->showRewardVideo();
    // Two frames give a grant that was wrongly queued the time to show up.
    run.step(2);
    EXPECT_EQ(host->methods(), std::vector<std::string>{"showRewardVideo"});
    EXPECT_TRUE(journal.empty()) << "no reward before the host answers";
    hostRewards();
    run.step();
    EXPECT_EQ(journal, std::vector<std::string>{"Canvas.refreshUIAfterAdVideo()"});
}

TEST_F(AdRoutingTest, WithoutAHostTheRequestIsLoggedAndNoRewardFollows) {
    // The fixture's `host` pointer must not be used after this reset, so the checks below read
    // only the journal and the log.
    DDO::jo.reset();
    setEvent("AutoFill", "3");
    AdManager::instance->showRewardVideo();
    AdManager::instance->showInterstitial();
    run.step(3);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "host object is missing; showRewardVideo not delivered"), 1);
    // The interstitial request travels under the host's own method name, showFullVideo, which is
    // why the warning carries that name.
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "host object is missing; showFullVideo not delivered"), 1);
}

TEST_F(AdRoutingTest, ACallbackForAnObjectThatIsGoneIsSkipped) {
    setEvent("AutoFill", "3");
    // Posting straight to the queue fixes the target while it still exists. The object then goes
    // before the dispatch, and the warning can still name it.
    engine::HostCallbackQueue::current().post(engine::find("Canvas"), "refreshUIAfterAdVideo");
    engine::destroy(engine::find("Canvas"));
    run.step(2);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "callback Canvas.refreshUIAfterAdVideo skipped"), 1);
}

} // namespace
