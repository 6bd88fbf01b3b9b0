#pragma once
#include "engine/ui/UiNode.h"

namespace game {

/// The dialog templates of the start-up scene and the main menu, as widget trees. Each is a
/// template (built hidden) with its controller and the controller's fields pointing at its
/// widgets; a PopupOpener copies it onto "Canvas".
class ShellDialogs {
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
    /// A dialog whose content another part of the game fills in (settings, feedback): its
    /// title and a close button until then.
    static engine::UiNode pending(const char* name, const char* titleKey);
};

} // namespace game
