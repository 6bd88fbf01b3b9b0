/*
 * Turns clicks on a feedback form into a localized answer line and an optional e-mail. start()
 * connects the submit, reset and close buttons and hides the mail button; a submit that passes
 * both checks brings that button up, and a reset hides it again. The input lives only in the text
 * fields, so submit and mail read them afresh, and both answer through showTip().
 */
#include "game/dialogs/Dialog_Feedback.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/AppFacilities.h"
#include "engine/platform/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/Popup.h"
#include "engine/ui/Text.h"
#include "game/state/Tool.h"
#include "game/shell/Constant.h"

namespace game {

// mailClick is registered here by name, while start() adds no listener for it. The table is
// static, so it is built at the first call and shared by all instances.
const engine::MethodTable& Dialog_Feedback::methods() const {
    static const engine::MethodTable table{
        engine::method("submitClick", &Dialog_Feedback::submitClick),
        engine::method("resetClick", &Dialog_Feedback::resetClick),
        engine::method("closeClick", &Dialog_Feedback::closeClick),
        engine::method("mailClick", &Dialog_Feedback::mailClick),
    };
    return table;
}

void Dialog_Feedback::start() {
    if (engine::Button* b = reset.get()) b->onClick.addListener(this, &Dialog_Feedback::resetClick);
    if (engine::Button* b = submit.get()) b->onClick.addListener(this, &Dialog_Feedback::submitClick);
    if (engine::Button* b = close.get()) b->onClick.addListener(this, &Dialog_Feedback::closeClick);
    if (engine::Button* b = mail.get()) b->gameObject()->setActive(false);
}

void Dialog_Feedback::submitClick() {
    const std::string phoneText = phone ? phone->text() : std::string();
    const std::string contentText = content ? content->text() : std::string();
    // The message is tested first, so with both fields blank only the message tip shows.
    if (Tool::isBlank(contentText)) return showTip(kContentEmpty);
    if (Tool::isBlank(phoneText)) return showTip(kPhoneEmpty);
    showTip(kSubmitted);
    // A later submit that fails leaves this button visible, so mailClick() has to test the message
    // itself.
    if (engine::Button* b = mail.get()) b->gameObject()->setActive(true);
}

void Dialog_Feedback::mailClick() {
    const std::string contentText = content ? content->text() : std::string();
    if (Tool::isBlank(contentText)) return showTip(kContentEmpty);
    const std::string subject =
        engine::AppFacilities::productName() + ": " + engine::Localization::text("feedback.mailSubject");
    const std::string body = contentText + "\n\n" + engine::Localization::text("feedback.mailVersion") + ": " +
                             engine::AppFacilities::versionText();
    // Any result but Opened counts as a failure; on success the tip keeps its previous text.
    if (engine::AppFacilities::openMail(Constant::EMAIL, subject, body) != engine::AppFacilities::OpenResult::Opened)
        showTip(kMailFailed);
}

void Dialog_Feedback::resetClick() {
    if (engine::InputField* f = content.get()) f->setText("");
    if (engine::InputField* f = phone.get()) f->setText("");
    if (engine::Button* b = mail.get()) b->gameObject()->setActive(false);
}

void Dialog_Feedback::closeClick() {
    if (auto* popup = gameObject()->getComponent<engine::Popup>()) popup->close();
}

void Dialog_Feedback::showTip(std::string_view key) {
    engine::Text* t = tip.get();
    if (!t) return;
    // The answer stays in the language of the screen, also when the language changes.
    auto* localized = t->gameObject()->getComponent<engine::LocalizedText>();
    // The first tip adds the component if the label has none; later tips reuse it and only swap
    // the key.
    if (!localized) localized = t->gameObject()->addComponent<engine::LocalizedText>(std::string(key));
    localized->setKey(std::string(key));
    localized->refresh();
}

} // namespace game
