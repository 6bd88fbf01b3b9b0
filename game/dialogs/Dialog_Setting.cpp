/*
 * Shows the stored settings on sliders, a dropdown and toggles, and writes changes back as they
 * happen. start() fills the controls silently and then adds the listeners; from there a moved
 * control calls its handler, which passes the value to Prefs or Localization and, for the music
 * and the board's pen, also to the live object. The save and close buttons share closeDialog() and
 * differ in their sound and in the erase that save can run first.
 */
#include "game/dialogs/Dialog_Setting.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Localization.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Popup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/audio/AudioManager.h"
#include "game/board/penmovement.h"
#include "game/levels/BoardProgress.h"
#include "game/state/PrefKeys.h"

namespace game {

const engine::MethodTable& Dialog_Setting::methods() const {
    static const engine::MethodTable table{
        engine::method("genLanguage", &Dialog_Setting::genLanguage),
        engine::method("BGVolume_Slider_ValueChanged", &Dialog_Setting::BGVolume_Slider_ValueChanged),
        engine::method("EffectVolume_Slider_ValueChanged", &Dialog_Setting::EffectVolume_Slider_ValueChanged),
        engine::method("LanguageType_Dropdown_ValueChanged", &Dialog_Setting::LanguageType_Dropdown_ValueChanged),
        engine::method("PenUnderPointer_Toggle_ValueChanged", &Dialog_Setting::PenUnderPointer_Toggle_ValueChanged),
        engine::method("PauseInBackground_Toggle_ValueChanged", &Dialog_Setting::PauseInBackground_Toggle_ValueChanged),
        engine::method("saveClick", &Dialog_Setting::saveClick),
        engine::method("closeClick", &Dialog_Setting::closeClick),
    };
    return table;
}

void Dialog_Setting::start() {
    // A volume that was never stored shows PrefKeys::volumeDefault.
    if (engine::Slider* s = bgVolume_slider.get())
        s->setValueWithoutNotify(engine::Prefs::getFloat(PrefKeys::bgVolume, PrefKeys::volumeDefault));
    if (engine::Slider* s = effectVolume_slider.get())
        s->setValueWithoutNotify(engine::Prefs::getFloat(PrefKeys::effectVolume, PrefKeys::volumeDefault));
    genLanguage();
    // This choice is stored as a string, and a value other than PrefKeys::on shows as off.
    if (engine::Toggle* t = penTg.get())
        t->setIsOnWithoutNotify(engine::Prefs::getString(PrefKeys::penUnderPointer, PrefKeys::off) == PrefKeys::on);
    // Only the integer 1 shows as on; a missing key takes the default that PrefKeys gives for it.
    if (engine::Toggle* t = pauseInBackground_toggle.get())
        t->setIsOnWithoutNotify(
            engine::Prefs::getInt(PrefKeys::pauseInBackground, PrefKeys::intDefault(PrefKeys::pauseInBackground)) == 1);

    // The handlers come after the values, so opening the dialog changes nothing (the pen and
    // background toggles take theirs from the dialog's tree, and their values above are set silently).
    if (engine::Slider* s = bgVolume_slider.get())
        s->onValueChanged.addListener(this, &Dialog_Setting::BGVolume_Slider_ValueChanged);
    if (engine::Slider* s = effectVolume_slider.get())
        s->onValueChanged.addListener(this, &Dialog_Setting::EffectVolume_Slider_ValueChanged);
    if (engine::Dropdown* d = languageType_dropdown.get())
        d->onValueChanged.addListener(this, &Dialog_Setting::LanguageType_Dropdown_ValueChanged);
    if (engine::Button* b = saveBtn.get()) b->onClick.addListener(this, &Dialog_Setting::saveClick);
    if (engine::Button* b = closeBtn.get()) b->onClick.addListener(this, &Dialog_Setting::closeClick);
}

// The dropdown position is the language's index in Localization's list. A negative index, such as
// -1, becomes 0, so the first option shows instead of an invalid one.
void Dialog_Setting::genLanguage() {
    if (engine::Dropdown* d = languageType_dropdown.get())
        d->setValueWithoutNotify(std::max(0, engine::Localization::indexOf(engine::Localization::language())));
}

// The value is stored even when there is no AudioManager to apply it to.
void Dialog_Setting::BGVolume_Slider_ValueChanged(float value) {
    if (AudioManager* audio = AudioManager::instance.get()) audio->updateBgMusicVolume(value);
    engine::Prefs::setFloat(PrefKeys::bgVolume, value);
}

// Only the store changes here; this handler tells no playing sound of the new volume.
void Dialog_Setting::EffectVolume_Slider_ValueChanged(float value) {
    engine::Prefs::setFloat(PrefKeys::effectVolume, value);
}

void Dialog_Setting::LanguageType_Dropdown_ValueChanged(int value) {
    // The options are the languages present, in their order: English, Chinese, then the rest.
    const auto& languages = engine::Localization::languages();
    // The index is checked at both ends before the lookup: with three languages, 2 picks the
    // third, while 3 or -1 falls back to kEnglish.
    engine::Localization::setLanguage(value >= 0 && static_cast<size_t>(value) < languages.size()
                                          ? std::string_view(languages[static_cast<size_t>(value)].code)
                                          : engine::Localization::kEnglish);
}

void Dialog_Setting::PenUnderPointer_Toggle_ValueChanged(bool on) {
    engine::Prefs::setString(PrefKeys::penUnderPointer, on ? PrefKeys::on : PrefKeys::off);
    // The volume and background handlers leave their values for a later save; this one saves at
    // once.
    engine::Prefs::save();
    // Without an object named "pen", or without a penmovement on it, just the stored choice
    // changes.
    if (engine::GameObject* pen = engine::find("pen"))
        if (auto* drag = pen->getComponent<penmovement>()) drag->underPointer = on;
}

// Written as 1 or 0 because start() compares the stored number with 1.
void Dialog_Setting::PauseInBackground_Toggle_ValueChanged(bool on) {
    engine::Prefs::setInt(PrefKeys::pauseInBackground, on ? 1 : 0);
}

void Dialog_Setting::saveClick() {
    // The toggle is read only at this point, so switching it on erases nothing by itself, and
    // leaving through closeClick() skips the erase.
    if (engine::Toggle* t = formatTg.get(); t && t->isOn()) {
        // Every stored key and every board's kept painting, landing together with the next save.
        BoardProgress::eraseEverything();
    }
    closeDialog();
    if (AudioManager* audio = AudioManager::instance.get()) audio->Play("click2");
}

void Dialog_Setting::closeClick() {
    closeDialog();
    if (AudioManager* audio = AudioManager::instance.get()) audio->Play("close");
}

// Without a Popup on the same object this does nothing, and the caller still goes on to its sound.
void Dialog_Setting::closeDialog() {
    if (auto* popup = gameObject()->getComponent<engine::Popup>()) popup->close();
}

} // namespace game
