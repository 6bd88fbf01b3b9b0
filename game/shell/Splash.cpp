/*
 * Runs the start-up sequence up to the loading of the home scene. Once the persistent instances
 * exist, the channel picks the way in: the consent dialog, the switch request, or the menu
 * directly. Agree and the already consented route join in GetServerIsAd, whose end leads through
 * HowToShowSplash to the host's splash ad or to goToHomeSence. The waits are coroutines started
 * with startTask, and the steps hand their decisions on through the preference store.
 */
#include "game/shell/Splash.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/AppFacilities.h"
#include "engine/platform/Http.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Animator.h"
#include "engine/ui/PopupOpener.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/lookup/SceneSearch.h"
#include "game/state/PrefKeys.h"
#include "game/shell/SceneLoader.h"
#include "game/shell/Channel.h"
#include "game/shell/Constant.h"
#include "game/shell/DDO.h"
#include "game/shell/ShellObjects.h"
#include "game/shell/SwitchReply.h"

namespace game {

std::string Splash::endpoint() {
    return endpointOverride.empty() ? std::string(Constant::APP_SERVER_URL) : endpointOverride;
}

// Pairs text names with members for callers that hold only a name; changing a string here cuts off
// whoever still uses the old one.
const engine::MethodTable& Splash::methods() const {
    static const engine::MethodTable table{
        engine::method("Agree", &Splash::Agree),
        engine::method("HowToShowSplash", &Splash::HowToShowSplash),
        engine::method("loadSplashAd", &Splash::loadSplashAd),
        engine::method("goToHomeSence", &Splash::goToHomeSence),
    };
    return table;
}

void Splash::start() {
    // The persistent instances live from the start-up scene on (the app may have made them).
    ShellObjects::create();
    switch (Channel::startup()) {
        case Channel::Startup::AfterConsent:
            // The web request library is opened (off this thread, for the switch request) only
            // once the player has agreed: nothing of it runs while the consent dialog waits.
            if (engine::Prefs::getString(PrefKeys::IS_AGREE_YINGSI, PrefKeys::off) == PrefKeys::off) {
                // Also reached when consent was never stored, since the missing key reads as
                // "false"; the request then waits for Agree.
                startTask(DelayShowDialog(1));
            } else {
                engine::Http::preloadLibrary();
                startTask(GetServerIsAd(0));
            }
            break;
        case Channel::Startup::HostAndSwitches:
            engine::Http::preloadLibrary();
            startTask(GetServerIsAd(0));
            break;
        case Channel::Startup::StraightToMenu: goToHomeSence(); break;
    }
}

engine::Task Splash::DelayShowDialog(float time) {
    co_await engine::seconds(time);
    if (AudioManager* audio = AudioManager::instance.get()) audio->Play("click2");
    engine::GameObject* bg = engine::find("bg");
    // A missing "bg" leaves the dialog null, so the one check below covers both lookups.
    engine::GameObject* dialog =
        bg ? SceneSearch::FindDeep<engine::GameObject>(bg->transform(), "Dialog_YinSi") : nullptr;
    auto* opener = gameObject()->getComponent<engine::PopupOpener>();
    if (!dialog || !opener) {
        engine::Log::warning("Splash: no consent dialog \"bg/.../Dialog_YinSi\" or no popup opener to show it");
        co_return;
    }
    opener->setPopupTemplate(dialog);
    opener->open();
}

void Splash::Agree() {
    // Consent is saved before the request starts, so closing the app meanwhile does not bring the
    // dialog back.
    engine::Prefs::setString(PrefKeys::IS_AGREE_YINGSI, PrefKeys::on);
    engine::Prefs::save();
    engine::Http::preloadLibrary();
    startTask(GetServerIsAd(0));
}

engine::Task Splash::GetServerIsAd(float time) {
    DDO::callAndroid("doGameInit");
    co_await engine::seconds(time);
    engine::HttpOptions options;
    // 10 s becomes 10000 ms.
    options.timeoutMs = static_cast<int>(kRequestTimeout * 1000);
    engine::HttpResponse reply = co_await engine::Http::get(endpoint(), options);
    if (reply.networkError || reply.httpError()) {
        // The stored switches stay as they were: an error page's body is no switch reply.
        engine::Log::warning("Splash: the switch request to " + reply.url + " failed: " + reply.error);
    } else {
        SwitchReply::apply(reply.body, engine::AppFacilities::versionText());
    }
    // Runs after failure as well as success, and reads the store the reply was just applied to, so
    // a new "AD" value counts in this same launch.
    HowToShowSplash();
}

void Splash::HowToShowSplash() {
    // An unset "AD" reads as "true": a first launch whose request fails still asks for the ad.
    if (engine::Prefs::getString(PrefKeys::AD, PrefKeys::on) == PrefKeys::on) loadSplashAd();
    else goToHomeSence();
}

void Splash::loadSplashAd() { DDO::callAndroid("showSplash"); }

void Splash::goToHomeSence() {
    if (engine::GameObject* bar = progressBar.get()) bar->setActive(true);
    startTask(loadSceneAsync(kHomeScene));
}

engine::Task Splash::loadSceneAsync(std::string sceneName) {
    return SceneLoader::load(std::move(sceneName), progressBarText, loading_ani);
}

} // namespace game
