/*
 * Shows the stored update details and acts on the player's choice. The text is put together once
 * at start from the preferences, so they must be written before the dialog opens; the download
 * address is read only when the web button is pressed.
 */
#include "game/shell/Dialog_Update.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/AppFacilities.h"
#include "engine/platform/Localization.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Url.h"
#include "engine/ui/Button.h"
#include "engine/ui/Popup.h"
#include "engine/ui/Text.h"
#include "engine/ui/ClickCall.h"
#include "game/state/PrefKeys.h"
#include "game/shell/Notice.h"

namespace game {

const engine::MethodTable& Dialog_Update::methods() const {
    static const engine::MethodTable table{
        engine::method("web", &Dialog_Update::web),
        engine::method("market", &Dialog_Update::market),
        engine::method("close", &Dialog_Update::close),
    };
    return table;
}

std::string Dialog_Update::question() { return engine::Localization::text("update.question"); }

std::string Dialog_Update::updateMessage() {
    // Missing entries read as empty text. With question "Q", version "2" and notes "N" the result
    // is "Q2", a line break and "N"; with nothing stored it is "Q" and the line break.
    return question() + engine::Prefs::getString(PrefKeys::SERVER_VERSION, "") + "\n" +
           engine::Prefs::getString(PrefKeys::UPDATE_CONTENT_CN, "");
}

void Dialog_Update::start() {
    engine::onClickCall(webBtn, this, &Dialog_Update::web);
    engine::onClickCall(marketBtn, this, &Dialog_Update::market);
    engine::onClickCall(closeBtn, this, &Dialog_Update::close);
    if (engine::Text* t = updateText.get()) t->setText(updateMessage());
}

void Dialog_Update::web() {
    // Closes first, whatever the address turns out to be. Nothing below uses a member of the
    // dialog, so it does not depend on the dialog still being there.
    close();
    const std::string url = engine::Url::complete(engine::Prefs::getString(PrefKeys::APP_URL, ""));
    // openUrl passes only valid http and https addresses and logs why it refuses any other.
    const engine::AppFacilities::OpenResult opened = engine::AppFacilities::openUrl(url);
    if (opened != engine::AppFacilities::OpenResult::Opened)
        engine::Log::warning("Dialog_Update: the download page was not opened");
    // Gets the result in both cases, success and failure; only the log line above is limited to
    // failure.
    Notice::afterOpening(opened);
}

void Dialog_Update::market() { close(); }

void Dialog_Update::close() {
    if (auto* popup = gameObject()->getComponent<engine::Popup>()) popup->close();
}

} // namespace game
