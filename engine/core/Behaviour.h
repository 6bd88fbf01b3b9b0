#pragma once
#include <cstddef>

#include "engine/core/Component.h"

namespace engine {

/// A component with an enabled flag and per-frame work (update, lateUpdate). Updates run
/// only while it is enabled and its object is active in the hierarchy.
class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& other);

    bool enabled() const override { return enabled_; }
    /// Turning it off runs onDisable, on again onEnable (and start if it never ran).
    void setEnabled(bool enabled);

protected:
    virtual void update() {}
    virtual void lateUpdate() {}

private:
    friend class Engine;
    bool enabled_ = true;
    std::ptrdiff_t updateSlot_ = -1; ///< place in the engine's update list, -1 when not listed
};

} // namespace engine
