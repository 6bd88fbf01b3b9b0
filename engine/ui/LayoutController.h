#pragma once

namespace engine {

/// A component that sizes its own rectangle (content fitters, order 0) or places its
/// children (layout groups, order 1). The UI runs controllers every frame before drawing,
/// parents before children; controllers only write values that changed.
class LayoutController {
public:
    virtual ~LayoutController() = default;
    /// 0: runs first on its object (sets its own size); 1: then (places the children).
    virtual int layoutOrder() const = 0;
    virtual void applyLayout() = 0;
    /// Runs this frame (enabled and not being destroyed).
    virtual bool layoutEnabled() const = 0;
};

} // namespace engine
