#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Dropdown;
class Slider;
class Toggle;
} // namespace engine

namespace game {

/// The settings dialog: music and effect volumes, the language, the pen's mode, and erasing
/// every saved value. Volume and language changes apply and are stored as the controls move; save only
/// closes the dialog, after erasing the store when the reset toggle is on.
class Dialog_Setting final : public engine::Behaviour {
    GM_COMPONENT(Dialog_Setting)
public:
    /// Template name of the dialog.
    static constexpr const char* kTemplateName = "Dialog_Setting";

    /// An overall volume: nothing reads or sets it and moving it has no effect.
    engine::Ref<engine::Slider> globalVolume_slider;
    engine::Ref<engine::Slider> bgVolume_slider;
    engine::Ref<engine::Slider> effectVolume_slider;
    /// Option 0 English, option 1 Chinese.
    engine::Ref<engine::Dropdown> languageType_dropdown;
    engine::Ref<engine::Button> saveBtn;
    engine::Ref<engine::Button> closeBtn;
    /// When on at save, every stored value is erased.
    engine::Ref<engine::Toggle> formatTg;
    /// "Pen under the pointer": stored at once.
    engine::Ref<engine::Toggle> penTg;
    /// On: music and sounds pause while the window is in the background (stored at once).
    engine::Ref<engine::Toggle> pauseInBackground_toggle;

    /// Shows option 1 when the current language is exactly "zh-CN", else option 0.
    void genLanguage();
    /// The music follows at once; the value is stored (no save).
    void BGVolume_Slider_ValueChanged(float value);
    /// Stored for the next effect sound (no save).
    void EffectVolume_Slider_ValueChanged(float value);
    /// Option 1 switches to "zh-CN", any other to "en".
    void LanguageType_Dropdown_ValueChanged(int value);
    /// Stores "Pen under the pointer" (and saves); a board's pen follows at once.
    void PenUnderPointer_Toggle_ValueChanged(bool on);
    /// Stores the choice (the next time the window goes to the background follows it).
    void PauseInBackground_Toggle_ValueChanged(bool on);
    /// Erases the store when the reset toggle is on, closes, plays "click2".
    void saveClick();
    /// Closes, plays "close".
    void closeClick();

    const engine::MethodTable& methods() const override;

protected:
    void start() override;

private:
    void closeDialog();
};

} // namespace game
