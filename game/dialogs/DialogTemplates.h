#pragma once
#include "engine/ui/UiNode.h"

namespace game {

/// Every dialog template of the game, as widget trees: inactive templates with their controller,
/// the controller's fields bound to their widgets. Build one on a scene's "Canvas" (UiBuilder)
/// and open it with a PopupOpener; every copy wires itself when it starts.
class DialogTemplates {
public:
    /// "Dialog_YinSi": the consent text with links to the policy and the agreement, agree,
    /// quit and close.
    static engine::UiNode yinSi();
    /// "Dialog_Messages_Portrait": a document (title, scrolling rich text) and a close button.
    static engine::UiNode messagesPortrait();
    /// "Dialog_Messages": the wide document dialog; `type` is written into its template.
    static engine::UiNode messages(const char* type);
    /// "Dialog_Quit": leave or stay.
    static engine::UiNode quit();
    /// "Dialog_Update": the newest version's notes, download, app store and close.
    static engine::UiNode update();
    /// "Dialog_Setting": volumes, language, the pen's mode, pausing in the background, reset.
    static engine::UiNode setting();
    /// "Dialog_Feedback": a message and a phone number, checked, and a mail button.
    static engine::UiNode feedback();
    /// "Dialog_Share": a thank-you card with two closing buttons.
    static engine::UiNode share();
};

} // namespace game
