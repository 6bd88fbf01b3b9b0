#pragma once
#include <cstddef>

#include "engine/core/EnableableComponent.h"

namespace engine {

/// A component with an enabled flag and per-frame work (update, lateUpdate). Updates run
/// only while it is enabled and its object is active in the hierarchy.
class Behaviour : public EnableableComponent {
public:
    Behaviour() { behaviour_ = true; }
    Behaviour(const Behaviour& other) : EnableableComponent(other) { behaviour_ = true; }

protected:
    virtual void update() {}
    virtual void lateUpdate() {}

    /// Takes it off the engine's update and lateUpdate runs while it has nothing to do;
    /// being shown again (or wakeUpdates) puts it back.
    void sleepUpdates();
    /// Puts it back on the update runs, if it is enabled and shown (from the next frame on).
    void wakeUpdates();
    bool updatesAsleep() const { return updateSlot_ < 0; }

private:
    friend class Engine;
    std::ptrdiff_t updateSlot_ = -1; ///< place in the engine's update list, -1 when not listed
};

} // namespace engine
