#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvent.h"
#include "engine/ui/UiPart.h"
#include "engine/ui/UiRect.h"

namespace engine {

class RectTransform;

/// A scroll view: dragging (or the wheel) moves its content inside the viewport, with
/// inertia and an elastic edge. Scrolling is on while the component is enabled; each axis can
/// be switched off. Put a RectMask on the viewport to clip the content. A drag that starts on
/// a button inside the content scrolls and cancels that button's press.
class ScrollRect : public Behaviour, public UiPart, public PointerHandler {
    GM_COMPONENT(ScrollRect)
public:
    enum class Movement { Elastic, Clamped, Unrestricted };

    RectTransform* content() const { return content_.get(); }
    void setContent(RectTransform* c) { content_ = c; }
    /// The visible area; null: the ScrollRect's own rectangle.
    RectTransform* viewport() const;
    void setViewport(RectTransform* v) { viewport_ = v; }
    bool horizontal() const { return horizontal_; }
    bool vertical() const { return vertical_; }
    void setHorizontal(bool on) { horizontal_ = on; }
    void setVertical(bool on) { vertical_ = on; }
    void setMovement(Movement m) { movement_ = m; }
    void setInertia(bool on) { inertia_ = on; }
    /// Canvas units moved per wheel notch.
    void setScrollSensitivity(float s) { sensitivity_ = s; }

    /// 0 to 1 on each axis: (0, 0) shows the content's bottom-left, (0, 1) its top-left.
    glm::vec2 normalizedPosition() const;
    void setNormalizedPosition(glm::vec2 p);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void setVerticalNormalizedPosition(float y);
    /// Canvas units per second the content glides at after a fling.
    glm::vec2 velocity() const { return velocity_; }
    void stopMovement() { velocity_ = glm::vec2(0.0f); }

    /// Told the normalized position whenever the content moves.
    UiEvent<glm::vec2> onValueChanged;

    Component& handlerComponent() override { return *this; }
    PointerHandler* asPointerHandler() override { return this; }
    bool acceptsDrag() const override { return horizontal_ || vertical_; }
    bool acceptsScroll() const override { return horizontal_ || vertical_; }
    void onBeginDrag(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onEndDrag(const PointerEvent& e) override;
    void onScroll(const PointerEvent& e) override;

protected:
    void onDisable() override;
    void lateUpdate() override;

private:
    /// Content bounds in viewport coordinates, widened to the view where the content is smaller.
    UiRect contentBounds() const;
    /// Move that brings the content (shifted by `delta`) back inside the view.
    glm::vec2 offsetFor(glm::vec2 delta) const;
    void setContentPosition(glm::vec2 p);
    glm::vec2 viewLocal(glm::vec2 screen) const;

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    bool horizontal_ = false;
    bool vertical_ = true;
    Movement movement_ = Movement::Elastic;
    bool inertia_ = true;
    float elasticity_ = 0.1f;
    float deceleration_ = 0.135f;
    float sensitivity_ = 60.0f;

    bool dragging_ = false;
    glm::vec2 pointerStart_{0.0f};
    glm::vec2 contentStart_{0.0f};
    glm::vec2 velocity_{0.0f};
    glm::vec2 previous_{0.0f};
    bool havePrevious_ = false;
};

} // namespace engine
