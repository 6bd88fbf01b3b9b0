/*
 * Answers each per-channel question by comparing Constant::CHANNEL with the known codes at the
 * moment of the call, so no answer is cached. A code that a function does not name gets that
 * function's fall-back answer.
 */
#include "game/shell/Channel.h"

#include "game/shell/Constant.h"

namespace game {

namespace {
bool is(std::string_view code) { return Constant::CHANNEL == code; }
} // namespace

bool Channel::consentUntilAgreed() { return is(APK); }

Channel::Startup Channel::startup() {
    if (is(APK)) return Startup::AfterConsent;
    if (is(GP) || is(WX)) return Startup::HostAndSwitches;
    return Startup::StraightToMenu;
}

bool Channel::menuNavigationBar() { return is(APK); }

bool Channel::quitThroughHost() { return is(APK) || is(GP); }

bool Channel::levelSelectHostCalls() { return is(APK) || is(GP); }

bool Channel::interstitialThroughHost() { return is(APK); }

Channel::Reward Channel::reward() {
    // These codes must be named, because an unnamed one falls through to AtOnce, as "GP" and "WX"
    // do.
    if (is(DY) || is(KS) || is(QQ)) return Reward::None;
    if (is(APK)) return Reward::HostWhenAdsOn;
    return Reward::AtOnce;
}

Channel::BoardWidget Channel::contentFeedButton() {
    if (is(APK)) return BoardWidget::ShownBySwitch;
    if (is(DY)) return BoardWidget::LeftAsScene;
    return BoardWidget::Hidden;
}

Channel::BoardWidget Channel::shareGroup() { return is(DY) ? BoardWidget::LeftAsScene : BoardWidget::Hidden; }

} // namespace game
