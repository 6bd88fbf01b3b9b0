#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class InputField;
class Text;
} // namespace engine

namespace game {

/// The feedback dialog: a message and a contact phone, both checked for being filled in,
/// answered with a confirmation line. The game itself sends and stores nothing: once the
/// confirmation shows, it offers to send the message by e-mail through the player's own mail
/// client (the message and the game's version, to the company's address).
class Dialog_Feedback final : public engine::Behaviour {
    GM_COMPONENT(Dialog_Feedback)
public:
    /// Template name of the dialog.
    static constexpr const char* kTemplateName = "Dialog_Feedback";
    /// Text keys of the three answers shown in `tip`, in order of precedence: an empty
    /// message, an empty phone, the confirmation.
    static constexpr std::string_view kContentEmpty = "feedback.contentEmpty";
    static constexpr std::string_view kPhoneEmpty = "feedback.phoneEmpty";
    static constexpr std::string_view kSubmitted = "feedback.submitted";
    /// Shown when no mail client could be started.
    static constexpr std::string_view kMailFailed = "feedback.mailFailed";

    engine::Ref<engine::InputField> content;
    engine::Ref<engine::InputField> phone;
    engine::Ref<engine::Button> submit;
    engine::Ref<engine::Button> reset;
    engine::Ref<engine::Button> close;
    /// "Send it to us by e-mail", shown with the confirmation.
    engine::Ref<engine::Button> mail;
    /// Shows the check result or the confirmation.
    engine::Ref<engine::Text> tip;
    /// Captions from the template; the code never sets them.
    engine::Ref<engine::Text> title_text;
    engine::Ref<engine::Text> submit_text;
    engine::Ref<engine::Text> reset_text;
    engine::Ref<engine::Text> content_holder_text;
    engine::Ref<engine::Text> phone_holeder_text;

    /// Checks both inputs and shows the first answer that applies.
    void submitClick();
    /// Opens a new mail with the message in the player's mail client.
    void mailClick();
    /// Empties both inputs; the tip stays.
    void resetClick();
    /// Closes the dialog (no sound).
    void closeClick();

    const engine::MethodTable& methods() const override;

protected:
    void start() override;

private:
    void showTip(std::string_view key);
};

} // namespace game
