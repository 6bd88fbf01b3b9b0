// The channel table: every behaviour row for every code the game knows, for the build code
// in lower case and for an unknown code. The ad rows are also checked end to end, through
// the ad facade and the recording host.
#include <gtest/gtest.h>

#include "ChannelForTest.h"
#include "ShellTestSupport.h"
#include "engine/platform/Prefs.h"
#include "game/shell/AdManager.h"
#include "game/shell/Channel.h"
#include "game/shell/Constant.h"

using game::Channel;
using Startup = game::Channel::Startup;
using Reward = game::Channel::Reward;
using Widget = game::Channel::BoardWidget;

namespace {

struct Row {
    const char* code;
    bool consent;
    Startup startup;
    bool navBar;
    bool quitThroughHost;
    bool levelSelectHostCalls;
    bool interstitial;
    Reward reward;
    Widget contentFeed;
    Widget shareGroup;
};

// clang-format off
const Row kTable[] = {
    //  code   consent startup                    navBar quitHost lsHost inter  reward                 feed                   share
    {"APK",    true,   Startup::AfterConsent,     true,  true,    true,  true,  Reward::HostWhenAdsOn, Widget::ShownBySwitch, Widget::Hidden},
    {"GP",     false,  Startup::HostAndSwitches,  false, true,    true,  false, Reward::AtOnce,        Widget::Hidden,        Widget::Hidden},
    {"WX",     false,  Startup::HostAndSwitches,  false, false,   false, false, Reward::AtOnce,        Widget::Hidden,        Widget::Hidden},
    {"DY",     false,  Startup::StraightToMenu,   false, false,   false, false, Reward::None,          Widget::LeftAsScene,   Widget::LeftAsScene},
    {"KS",     false,  Startup::StraightToMenu,   false, false,   false, false, Reward::None,          Widget::Hidden,        Widget::Hidden},
    {"QQ",     false,  Startup::StraightToMenu,   false, false,   false, false, Reward::None,          Widget::Hidden,        Widget::Hidden},
    // Codes compare exactly: lower-case "apk" and unknown codes act like "WX" but start straight to the menu.
    {"apk",    false,  Startup::StraightToMenu,   false, false,   false, false, Reward::AtOnce,        Widget::Hidden,        Widget::Hidden},
    {"XYZ",    false,  Startup::StraightToMenu,   false, false,   false, false, Reward::AtOnce,        Widget::Hidden,        Widget::Hidden},
    // The desktop game is such a code.
    {"PC",     false,  Startup::StraightToMenu,   false, false,   false, false, Reward::AtOnce,        Widget::Hidden,        Widget::Hidden},
};
// clang-format on

class ChannelTableTest : public shell_test::ShellTest {};

TEST_F(ChannelTableTest, EveryRowOfEveryCode) {
    for (const Row& row : kTable) {
        SCOPED_TRACE(row.code);
        game::ChannelForTest channel(row.code);
        ASSERT_EQ(game::Constant::CHANNEL, row.code);
        EXPECT_EQ(Channel::consentUntilAgreed(), row.consent);
        EXPECT_EQ(Channel::startup(), row.startup);
        EXPECT_EQ(Channel::menuNavigationBar(), row.navBar);
        EXPECT_EQ(Channel::quitThroughHost(), row.quitThroughHost);
        EXPECT_EQ(Channel::levelSelectHostCalls(), row.levelSelectHostCalls);
        EXPECT_EQ(Channel::interstitialThroughHost(), row.interstitial);
        EXPECT_EQ(Channel::reward(), row.reward);
        EXPECT_EQ(Channel::contentFeedButton(), row.contentFeed);
        EXPECT_EQ(Channel::shareGroup(), row.shareGroup);
    }
    EXPECT_EQ(game::Constant::CHANNEL, "APK") << "the compiled code is back once the scope ends";
}

// The interstitial and reward rows through the facade: with ads on and with ads off.
TEST_F(ChannelTableTest, AdRequestsFollowTheTable) {
    receiver("Canvas", {"refreshUIAfterAdVideo"});
    for (const Row& row : kTable)
        for (const char* ad : {"true", "false"}) {
            SCOPED_TRACE(std::string(row.code) + " AD=" + ad);
            game::ChannelForTest channel(row.code);
            engine::Prefs::setString("AD", ad);
            host->clear();
            journal.clear();
            setEvent("AutoFill", "3");
            const bool adsOn = std::string(ad) == "true";

            game::AdManager::instance->showInterstitial();
            game::AdManager::instance->showRewardVideo();

            std::vector<std::string> expectCalls;
            if (row.interstitial && adsOn) expectCalls.push_back("showFullVideo");
            if (row.reward == Reward::HostWhenAdsOn && adsOn) expectCalls.push_back("showRewardVideo");
            EXPECT_EQ(host->methods(), expectCalls);
            const bool grantedAtOnce = row.reward == Reward::AtOnce || (row.reward == Reward::HostWhenAdsOn && !adsOn);
            EXPECT_EQ(journal, grantedAtOnce ? std::vector<std::string>{"Canvas.refreshUIAfterAdVideo()"}
                                             : std::vector<std::string>{});
        }
}

} // namespace
