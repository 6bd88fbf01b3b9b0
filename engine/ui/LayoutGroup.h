#pragma once
#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/LayoutController.h"
#include "engine/ui/UiPart.h"

namespace engine {

class RectTransform;

/// Where a layout group puts its children when they do not fill it.
enum class ChildAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// Inner margins of a layout group, in canvas units.
struct Padding {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
};

/// Base of the layout groups: places the object's active children (those with a
/// RectTransform and no LayoutElement asking to be ignored) every frame, anchoring each at
/// the group's top-left corner.
class LayoutGroup : public Behaviour, public UiPart, public LayoutController {
public:
    Padding padding() const { return padding_; }
    void setPadding(Padding p) { padding_ = p; }
    ChildAlignment childAlignment() const { return alignment_; }
    void setChildAlignment(ChildAlignment a) { alignment_ = a; }

    /// The preferred size of an object: its LayoutElement's preferences, else what its label
    /// or layout group would like, else its present size.
    static glm::vec2 preferredSizeOf(RectTransform& rt);

    int layoutOrder() const override { return 1; }
    bool layoutEnabled() const override { return enabled() && !destroyQueued(); }
    LayoutController* asLayoutController() override { return this; }

protected:
    /// The children to place, in order. The list is this group's own, refilled by each call
    /// (so a layout every frame does not touch the heap): read it before asking again.
    const std::vector<RectTransform*>& layoutChildren() const;
    /// Puts a child at (x, y) from the group's top-left corner (y downward), of size (w, h).
    static void placeChild(RectTransform& child, float x, float y, float w, float h);
    /// Share of the free room left of (0), around (0.5) or right of (1) the children.
    float alignX() const;
    /// Share of the free room above (0), around (0.5) or below (1) the children.
    float alignY() const;

private:
    Padding padding_;
    mutable std::vector<RectTransform*> children_;
    ChildAlignment alignment_ = ChildAlignment::UpperLeft;
};

} // namespace engine
