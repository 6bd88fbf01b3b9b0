#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Text;
} // namespace engine

namespace game {

class LinkImageText;

/// Asks whether to leave the game (the main menu opens it on channels whose host does not
/// handle exiting). Quit ends the game; "stay" and close re-arm the back key with "quitApp".
/// The labels keep the template's texts.
class Dialog_Quit final : public engine::Behaviour {
    GM_COMPONENT(Dialog_Quit)
public:
    engine::Ref<engine::Text> title_text, quit_text, noquit_text, bubble_text;
    engine::Ref<engine::Button> quitBtn, noquitBtn, closeBtn;
    engine::Ref<LinkImageText> intro_text, intro_text1;

    /// Plays "close", closes the dialog and quits the game.
    void quit();
    /// Plays "close", pushes "quitApp" on the back-key stack and closes the dialog.
    void close();

    const engine::MethodTable& methods() const override;

protected:
    void start() override;
};

} // namespace game
