#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tasks/Task.h"

namespace engine {
class Animator;
class Text;
} // namespace engine

namespace game {

/// The start-up scene's controller, on its main camera (which also carries the popup opener
/// of the consent and document dialogs). By channel it asks for privacy consent, tells the
/// host the game starts, fetches the remote switches, has the host show its splash ad and
/// loads "Home" behind the progress bar:
/// - "APK": the consent dialog after 1 s until the player has agreed once, then as "GP";
/// - "GP", "WX": "doGameInit", the switch request (10 s at most), then the splash ad when
///   "AD" is "true" (the host calls goToHomeSence when it is over) or "Home" at once;
/// - any other code: "Home" at once.
class Splash final : public engine::Behaviour {
    GM_COMPONENT(Splash)
public:
    /// The progress-bar panel, hidden until "Home" starts loading.
    engine::Ref<engine::GameObject> progressBar;
    /// The percentage label of the bar.
    engine::Ref<engine::Text> progressBarText;
    /// The bar's animator (state "Idle" from empty at 0 to full at 1).
    engine::Ref<engine::Animator> loading_ani;

    /// The switch request's time-out, in seconds.
    static constexpr float kRequestTimeout = 10.0f;
    /// The scene it leads to.
    static constexpr const char* kHomeScene = "Home";
    /// The address the switches are asked from: Constant::APP_SERVER_URL unless a test
    /// points it at a server of its own.
    static std::string endpoint();
    static inline std::string endpointOverride;

    /// Waits `time` seconds, then opens the consent dialog "Dialog_YinSi" found under "bg".
    engine::Task DelayShowDialog(float time);
    /// The consent dialog's agree button: stores the consent, saves, starts the switch request.
    void Agree();
    /// "doGameInit", a wait of `time` seconds, the switch request and its reply, then
    /// HowToShowSplash().
    engine::Task GetServerIsAd(float time);
    /// The splash ad when "AD" is exactly "true", else straight to the main menu.
    void HowToShowSplash();
    /// Asks the host for its splash ad; the host calls goToHomeSence when it is over.
    void loadSplashAd();
    /// Shows the progress bar and starts loading "Home". Called by the host after its splash.
    void goToHomeSence();
    /// The scene loading task with this controller's label and bar.
    engine::Task loadSceneAsync(std::string sceneName);

    const engine::MethodTable& methods() const override;

protected:
    void start() override;
};

} // namespace game
