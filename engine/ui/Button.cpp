/*
 * Pointer clicks and click() calls pass one check before listeners run.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::click() {
    if (isActiveAndEnabled() && isInteractable()) onClick.invoke(this);
}

void Button::onPointerClick(const PointerEvent&) { click(); }

} // namespace engine
