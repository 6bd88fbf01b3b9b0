#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Text;
} // namespace engine

namespace game {

/// Offers a newer version: the question with the newest version ("SERVER_VERSION") and its
/// change notes ("UPDATE_CONTENT_CN"), and a download button that opens "APP_URL", made a
/// complete web address, in the system browser (anything but an http or https address is
/// refused and logged). Plays no sounds.
class Dialog_Update final : public engine::Behaviour {
    GM_COMPONENT(Dialog_Update)
public:
    engine::Ref<engine::Text> title_text, web_btn_text, market_btn_text;
    /// Filled when the dialog starts.
    engine::Ref<engine::Text> updateText;
    engine::Ref<engine::Button> webBtn, marketBtn, closeBtn;

    /// The fixed question of the current language (Chinese: the game's own question).
    static std::string question();
    /// The question, the stored newest version, a line break and the stored change notes.
    static std::string updateMessage();

    /// Closes the dialog and opens the completed "APP_URL" in the system browser.
    void web();
    /// Closes the dialog.
    void market();
    void close();

    const engine::MethodTable& methods() const override;

protected:
    void start() override;
};

} // namespace game
