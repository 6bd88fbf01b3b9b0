#pragma once
#include "game/shell/Dialog_Messages.h"

namespace game {

/// The portrait document dialog opened by the consent dialog's links and the main menu's
/// navigation bar. As Dialog_Messages, but closing plays "close".
class Dialog_Messages_Portrait final : public Dialog_Messages {
    GM_COMPONENT(Dialog_Messages_Portrait)
public:
    void closeDialog() override;
};

} // namespace game
