#pragma once
#include "engine/ui/UiNode.h"

namespace game {

/// The widget trees of the settings, feedback and share dialogs: inactive templates named
/// "Dialog_Setting", "Dialog_Feedback" and "Dialog_Share", each with its controller and the
/// controller's fields filled in. Build one on a scene's "Canvas" (UiBuilder) and open it with
/// a PopupOpener; every copy wires itself when it starts.
class DialogTemplates {
public:
    static engine::UiNode setting();
    static engine::UiNode feedback();
    static engine::UiNode share();
};

} // namespace game
