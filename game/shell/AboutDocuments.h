#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
}

namespace game {

/// The privacy policy and user agreement buttons of the about page (the version line's
/// Dialog_Messages). Where the main menu has no navigation bar (every channel but "APK", the
/// desktop game included) they are the way to both documents, and open them in the menu's
/// portrait document dialog; on "APK" the bar has them and the buttons stay hidden.
class AboutDocuments final : public engine::Behaviour {
    GM_COMPONENT(AboutDocuments)
public:
    /// The row holding both buttons.
    engine::Ref<engine::GameObject> links;
    engine::Ref<engine::Button> yinsiBtn, xieyiBtn;

    /// Open the policy / the agreement in the main menu's document dialog (their buttons).
    void privacyClick();
    void agreementClick();

    const engine::MethodTable& methods() const override;

protected:
    void start() override;
};

} // namespace game
