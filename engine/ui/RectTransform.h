#pragma once
#include <array>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiPart.h"
#include "engine/ui/UiRect.h"

namespace engine {

/// The 2-D layout of a UI object inside its parent's rectangle: anchors (fractions of the
/// parent's rectangle), pivot (fraction of its own), size and anchored position (the pivot's
/// offset from the anchor point), in canvas units. It writes the resulting local position
/// into the object's Transform, which keeps scale and rotation; when other code moves the
/// Transform (setLocalPosition, or setParent keeping the world place), the anchored position
/// follows on the next read. World space of the UI is window pixels (origin bottom-left).
class RectTransform final : public Component, public UiPart {
    GM_COMPONENT(RectTransform)
public:
    RectTransform() = default;
    /// Copies the layout; the copy finds its own parent again.
    RectTransform(const RectTransform& other);

    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    void setAnchorMin(glm::vec2 a);
    void setAnchorMax(glm::vec2 a);
    void setAnchors(glm::vec2 min, glm::vec2 max);
    glm::vec2 pivot() const { return pivot_; }
    void setPivot(glm::vec2 p);
    /// Offset of the pivot from the anchor point, in the parent's units.
    glm::vec2 anchoredPosition() const;
    void setAnchoredPosition(glm::vec2 p);
    /// Size minus the anchors' span of the parent's size.
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(glm::vec2 d);

    /// The rectangle in local coordinates: origin at the pivot, so x = -pivot.x * width.
    UiRect rect() const;
    glm::vec2 size() const { return rect().size(); }
    float width() const { return size().x; }
    float height() const { return size().y; }
    /// Sets the size keeping the anchors (changes sizeDelta).
    void setSize(glm::vec2 size);
    void setWidth(float w);
    void setHeight(float h);
    /// Anchors at the parent's corners with the given insets (left, bottom, right, top).
    void stretch(glm::vec4 insets = glm::vec4(0.0f));
    /// Anchors and pivot at one point of the parent (0..1 each), at `position` from it, of `size`.
    void place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);

    glm::vec3 localScale() const;
    void setLocalScale(glm::vec3 s);

    /// The parent's RectTransform, or null at the root of a canvas.
    RectTransform* parentRectTransform() const;
    /// The RectTransform of an object, or null (faster than getComponent).
    static RectTransform* of(const GameObject& obj);
    /// The UI components of this object (this one included), kept between frames and
    /// looked up again when the object's components change.
    const std::vector<UiPart*>& uiParts() const;
    /// Corners in window pixels: bottom-left, bottom-right, top-right, top-left.
    std::array<glm::vec2, 4> worldCorners() const;
    /// The rectangle's centre in window pixels (where a tap on it lands).
    glm::vec2 screenCenter() const;
    /// The pivot in window pixels.
    glm::vec2 screenPosition() const;
    /// Converts a window point to local coordinates (origin at the pivot).
    glm::vec2 screenToLocal(glm::vec2 screen) const;
    /// True when the window point lies inside the rectangle.
    bool containsScreenPoint(glm::vec2 screen) const;

    /// Moves on every change of anchors, pivot, size or position made through this component.
    uint64_t version() const { return version_; }

    /// Brings the anchored position up to date with moves of the Transform made elsewhere,
    /// then writes the layout's local position into the Transform. The UI calls it every
    /// frame, parents before children.
    void syncTransform();

    RectTransform* asRectTransform() override { return this; }

private:
    void adoptTransformMove() const;
    void writeTransform();
    glm::vec2 anchorPoint() const;
    void changed() const;

    glm::vec2 anchorMin_{0.5f, 0.5f};
    glm::vec2 anchorMax_{0.5f, 0.5f};
    glm::vec2 pivot_{0.5f, 0.5f};
    mutable glm::vec2 anchoredPosition_{0.0f, 0.0f};
    glm::vec2 sizeDelta_{100.0f, 100.0f};
    /// The local position this component last wrote or saw; a different one was set elsewhere.
    mutable glm::vec2 written_{0.0f, 0.0f};
    mutable bool hasWritten_ = false;
    mutable uint64_t version_ = 1;
    /// The parent's RectTransform as last looked up, for the Transform parent it belongs to.
    mutable Ref<RectTransform> parentCache_;
    mutable const Transform* parentKey_ = nullptr;
    mutable bool parentKnown_ = false;
    /// Size as last computed, valid while version_ (which moves with every ancestor's
    /// change of size, anchors or pivot) and the parent stay the same.
    mutable glm::vec2 size_{0.0f};
    mutable uint64_t sizeAt_ = 0;
    mutable std::vector<UiPart*> parts_;
    mutable std::vector<Ref<Component>> partRefs_;
    mutable size_t partsFor_ = static_cast<size_t>(-1);
};

} // namespace engine
