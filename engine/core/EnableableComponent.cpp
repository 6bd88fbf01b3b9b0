/*
 * Stores the flag before calling the engine, since activate() reads enabled(); without an engine
 * or object, only the flag changes.
 */
#include "engine/core/EnableableComponent.h"

#include "engine/core/Engine.h"

namespace engine {

void EnableableComponent::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Engine* e = Engine::tryCurrent();
    if (!e || !gameObject()) return;
    if (enabled) e->activate(*this);
    else e->deactivate(*this);
}

} // namespace engine
