/*
 * Takes a behaviour off the current engine's update list or puts it back; without an engine
 * neither call does anything.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Engine.h"

namespace engine {

void Behaviour::sleepUpdates() {
    if (Engine* e = Engine::tryCurrent()) e->unlistUpdate(*this);
}

void Behaviour::wakeUpdates() {
    if (!enabledCalled_) return;
    if (Engine* e = Engine::tryCurrent()) e->listUpdate(*this);
}

} // namespace engine
