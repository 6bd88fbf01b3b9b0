#pragma once
#include <glm/vec2.hpp>

namespace engine {

class Component;

/// What a widget is told about the pointer. Positions are window pixels (origin bottom-left).
struct PointerEvent {
    glm::vec2 position{0.0f};
    /// Where the press began.
    glm::vec2 pressPosition{0.0f};
    /// Movement since the last event of this press.
    glm::vec2 delta{0.0f};
    /// Wheel notches this frame (up positive).
    float scroll = 0;
};

/// A widget that takes pointer input. The event system sends a press to the topmost widget
/// under the pointer that takes pointer input (a Graphic with raycastTarget on); from that
/// widget's object up, the first enabled component accepting presses gets the press and,
/// when the pointer is released over it again, the click; the first accepting drags gets the
/// drag once the pointer has moved past dragThreshold() (a press handler that is not the drag
/// handler then loses its press, without a click). Handlers run in the UI-events phase, each
/// guarded: an error ends that handler only.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    /// The component this handler is (for handles and log lines).
    virtual Component& handlerComponent() = 0;

    virtual bool acceptsPress() const { return false; }
    virtual bool acceptsDrag() const { return false; }
    virtual bool acceptsScroll() const { return false; }
    /// Takes keyboard focus when pressed (text fields); others drop the focus.
    virtual bool acceptsFocus() const { return false; }
    /// Window pixels the pointer must travel before a drag begins.
    virtual float dragThreshold() const { return 10.0f; }

    virtual void onPointerEnter() {}
    virtual void onPointerExit() {}
    virtual void onPointerDown(const PointerEvent&) {}
    /// `cancelled`: a drag took the press over; no click follows.
    virtual void onPointerUp(const PointerEvent&, bool /*cancelled*/) {}
    virtual void onPointerClick(const PointerEvent&) {}
    virtual void onBeginDrag(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
    virtual void onEndDrag(const PointerEvent&) {}
    virtual void onScroll(const PointerEvent&) {}
    virtual void onFocus() {}
    virtual void onBlur() {}

    /// Whether enclosing CanvasGroups allow interaction (set by the UI every frame).
    virtual void setGroupInteractable(bool) {}
    /// Scale the widget's subtree is drawn at around its centre (press feedback); 1 normally.
    virtual float feedbackScale() const { return 1.0f; }
};

} // namespace engine
