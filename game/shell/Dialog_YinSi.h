#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
}

namespace game {

class LinkImageText;

/// The privacy consent dialog of the start-up scene: agree goes on with the start-up, quit
/// and close end the game, and the consent text's links open the documents over it.
class Dialog_YinSi final : public engine::Behaviour {
    GM_COMPONENT(Dialog_YinSi)
public:
    engine::Ref<engine::Button> agreeBtn;
    engine::Ref<engine::Button> quitBtn;
    engine::Ref<engine::Button> closeBtn;
    /// The consent text with its links ("yszc", "yhxy").
    engine::Ref<LinkImageText> linkImageText;

    /// Plays "close", closes the dialog and calls Splash.Agree on the main camera.
    void agree();
    /// Plays "close", closes the dialog and quits the game.
    void quit();
    /// The same as quit().
    void close();
    /// Plays "click2" and opens "Dialog_Messages_Portrait" (found under "bg") with the type
    /// `link`, through the main camera's popup opener, over this dialog.
    void showMessageDialog(const std::string& link);

    const engine::MethodTable& methods() const override;

protected:
    void start() override;

private:
    void closeAndQuit();
};

} // namespace game
