/*
 * Closes the share panel from either of its two buttons, which start() connects to handlers that
 * both end in closeDialog(). The share-result handlers have empty bodies, so a result neither
 * closes the panel nor changes it.
 */
#include "game/dialogs/Dialog_Share.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Popup.h"

namespace game {

// OnShareVideoSuccess, which takes a map, is not in this table, so it cannot be found by name
// through it.
const engine::MethodTable& Dialog_Share::methods() const {
    static const engine::MethodTable table{
        engine::method("saveClick", &Dialog_Share::saveClick),
        engine::method("closeClick", &Dialog_Share::closeClick),
        engine::method("OnShareVideoFailed", &Dialog_Share::OnShareVideoFailed),
        engine::method("OnShareVideoCancelled", &Dialog_Share::OnShareVideoCancelled),
    };
    return table;
}

void Dialog_Share::start() {
    if (engine::Button* b = saveBtn.get()) b->onClick.addListener(this, &Dialog_Share::saveClick);
    if (engine::Button* b = closeBtn.get()) b->onClick.addListener(this, &Dialog_Share::closeClick);
}

void Dialog_Share::saveClick() { closeDialog(); }

void Dialog_Share::closeClick() { closeDialog(); }

void Dialog_Share::OnShareVideoSuccess(const std::map<std::string, std::string>&) {}

void Dialog_Share::OnShareVideoFailed(const std::string&) {}

void Dialog_Share::OnShareVideoCancelled() {}

// Does nothing if the object carries no Popup.
void Dialog_Share::closeDialog() {
    if (auto* popup = gameObject()->getComponent<engine::Popup>()) popup->close();
}

} // namespace game
