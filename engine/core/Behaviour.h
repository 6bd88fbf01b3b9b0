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

private:
    friend class Engine;
    std::ptrdiff_t updateSlot_ = -1; ///< place in the engine's update list, -1 when not listed
};

} // namespace engine
