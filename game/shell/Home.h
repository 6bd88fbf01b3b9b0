#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
}

namespace game {

/// The main menu's controller, on the "Home" scene's main camera (which also carries the
/// popup opener of the quit dialog). Play goes to the level select and settings opens its
/// dialog on every channel; on "APK" the navigation bar shows about, privacy policy, user
/// agreement, feedback and quit. The back key reaches quitApp through the entry "quitApp".
class Home final : public engine::Behaviour {
    GM_COMPONENT(Home)
public:
    /// The navigation bar, shown on "APK".
    engine::Ref<engine::GameObject> nav;
    engine::Ref<engine::Button> playBtn, settingBtn;
    /// The navigation bar's buttons; the three document buttons and feedbackBtn carry the
    /// popup openers of their dialogs, as settingBtn does.
    engine::Ref<engine::Button> infoBtn, yinsiBtn, xieyiBtn, feedbackBtn, quitBtn;

    /// The scene play leads to.
    static constexpr const char* kLevelScene = "Level";
    /// The back-key entry of the menu.
    static constexpr const char* kQuitApp = "quitApp";
    /// The object whose popup opener shows the update dialog when the store names a newest
    /// version ("SERVER_VERSION") other than this one.
    static constexpr const char* kUpdateOpener = "updateOpener";

    /// "APK", "GP": the host's exit call, and "quitApp" pushed again; any other channel: the
    /// quit dialog (which re-arms "quitApp" when it is dismissed).
    void quitApp();
    /// Opens the portrait document dialog of the navigation bar's document buttons with the
    /// document `type` ("yszc", "yhxy", "gywm"), as those buttons do; the about page's own
    /// buttons use it where the bar is hidden.
    void showDocument(std::string_view type);

    const engine::MethodTable& methods() const override;

protected:
    void start() override;

private:
    /// Writes the document type into the template of the button's opener, then opens it.
    void openDocument(engine::Button* button, std::string_view type);
    void openDialogOf(engine::Button* button);
    void info();
    void yinsi();
    void xieyi();
    void feedback();
    void play();
    void quitPressed();
    void offerUpdate();
    void setting();
};

} // namespace game
