/*
 * Fills the Text on the same object from a localization key when enabled, when the key changes
 * while active, and when the listener held between onEnable and onDisable is called.
 */
#include "engine/ui/LocalizedText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/platform/Localization.h"
#include "engine/ui/Text.h"

namespace engine {

void LocalizedText::setKey(std::string key) {
    key_ = std::move(key);
    if (isActiveAndEnabled()) refresh();
}

void LocalizedText::refresh() {
    if (key_.empty()) return;
    if (auto* text = gameObject()->getComponent<Text>()) text->setText(Localization::text(key_));
}

void LocalizedText::onEnable() {
    refresh();
    // The callback captures a Ref, not a bare pointer, so it can test whether the component still
    // exists.
    Ref<LocalizedText> self(this);
    listener_ = Localization::addListener([self] {
        if (LocalizedText* t = self.get()) t->refresh();
    });
}

void LocalizedText::onDisable() {
    if (listener_) Localization::removeListener(listener_);
    listener_ = 0;
}

} // namespace engine
