#pragma once
#include <map>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
}

namespace game {

/// The share dialog: a panel whose two buttons both close it, and three share-result
/// handlers of the recording facade's form that do nothing.
class Dialog_Share final : public engine::Behaviour {
    GM_COMPONENT(Dialog_Share)
public:
    /// Template name of the dialog.
    static constexpr const char* kTemplateName = "Dialog_Share";

    engine::Ref<engine::Button> saveBtn;
    engine::Ref<engine::Button> closeBtn;

    /// Closes the dialog; nothing is saved, no sound.
    void saveClick();
    /// Closes the dialog; no sound.
    void closeClick();
    /// Share results: nothing.
    void OnShareVideoSuccess(const std::map<std::string, std::string>& result);
    void OnShareVideoFailed(const std::string& errMsg);
    void OnShareVideoCancelled();

    const engine::MethodTable& methods() const override;

protected:
    void start() override;

private:
    void closeDialog();
};

} // namespace game
