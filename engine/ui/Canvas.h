#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"

namespace engine {

/// The root of a UI tree. It scales a reference layout (720 x 1280, portrait) to the window:
/// the scale is the largest at which the whole reference size fits, and the canvas
/// rectangle is the window divided by that scale, so the reference layout always fits and
/// the longer side gains room. Put it on a root object with a RectTransform (UiFactory::canvas
/// does both). Canvases draw in sortingOrder order (ties: the order they were enabled).
class Canvas final : public Behaviour {
    GM_COMPONENT(Canvas)
public:
    static constexpr glm::vec2 kReferenceSize{720.0f, 1280.0f};

    /// The layout size the screens are designed for.
    glm::vec2 referenceSize() const { return referenceSize_; }
    void setReferenceSize(glm::vec2 size);
    /// Canvases with a higher order draw in front (and take presses first).
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }

    /// Window pixels per canvas unit.
    float scaleFactor() const { return scale_; }
    /// Fits the canvas to a window of that size (the UI does it every frame).
    void fitTo(glm::vec2 windowSize);

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    glm::vec2 referenceSize_ = kReferenceSize;
    int sortingOrder_ = 0;
    float scale_ = 1.0f;
    glm::vec2 fitted_{0.0f, 0.0f};
};

} // namespace engine
