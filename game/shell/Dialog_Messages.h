#pragma once
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Text;
} // namespace engine

namespace game {

/// A document dialog: the privacy policy ("yszc"), the about page ("gywm") or, for any other
/// type, the user agreement, chosen by `type` (written into the template before the copy is
/// made). Its close button closes it without a sound; the portrait variant
/// (Dialog_Messages_Portrait) plays "close".
class Dialog_Messages : public engine::Behaviour {
    GM_COMPONENT(Dialog_Messages)
public:
    /// The document type code; the empty text reads as the user agreement.
    std::string type;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> content_text;
    engine::Ref<engine::Button> closeBtn;

    /// The privacy policy, about page and user agreement codes.
    static constexpr std::string_view kPrivacy = "yszc", kAbout = "gywm", kAgreement = "yhxy";

    /// The title of a type in the current language ("隐私政策", "关于我们", "用户协议" in Chinese).
    static std::string documentTitle(std::string_view type);
    /// The rich text of a type in the current language; the policy's "$$$$$$$" become the
    /// product name.
    static std::string documentContent(std::string_view type);
    /// The about page: the product name large and bold, the version, the company lines.
    static std::string aboutText();
    /// The Chinese documents' markup sets their headings at 25 and 22: their clauses are drawn
    /// below that, at this size at most, so that the headings stand out as they do in English.
    static constexpr float kChineseBodySize = 20.0f;

    /// The close button's action.
    virtual void closeDialog();

    const engine::MethodTable& methods() const override;

protected:
    void start() override;
};

} // namespace game
