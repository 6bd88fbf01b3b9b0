#pragma once

#include "engine/core/Component.h"

namespace engine {

/// A component with an enabled flag: while it is off, its object being active does not make
/// it active (no onEnable, no per-frame work, not drawn, not hit). Behaviours, renderers and
/// colliders are of this kind.
class EnableableComponent : public Component {
public:
    EnableableComponent() = default;
    EnableableComponent(const EnableableComponent& other) : Component(other), enabled_(other.enabled_) {}

    bool enabled() const override { return enabled_; }
    /// Turning it off runs onDisable, on again onEnable (and start if it never ran).
    void setEnabled(bool enabled);

private:
    bool enabled_ = true;
};

} // namespace engine
