/*
 * Registers enabled lights with the Renderer; disabling copes with the Renderer being gone
 * already.
 */
#include "engine/render/Light.h"

#include "engine/render/Renderer.h"

namespace engine {

void Light::onEnable() { Renderer::current().addLight(*this); }

void Light::onDisable() {
    if (Renderer* r = Renderer::tryCurrent()) r->removeLight(*this);
}

} // namespace engine
