#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Component;
class Graphic;
class InputState;
class UiSystem;

/// Routes the pointer to widgets once per frame (in the UI-events phase): press, release and
/// click, drag, wheel, hover, and keyboard focus for text fields. See PointerHandler for the
/// rules. Owned by the UiSystem.
class EventSystem {
public:
    /// Handles this frame's pointer input against the widgets drawn last frame. Tells the
    /// input whether the pointer is over a widget, and claims a press that begins on one.
    void process(UiSystem& ui, InputState& input);

    /// The widget with keyboard focus (a text field being edited), or null.
    PointerHandler* focused() const;
    /// Moves the keyboard focus (null: none); the old holder is told first.
    void setFocus(PointerHandler* handler);
    /// The widget holding the current press, or null.
    PointerHandler* pressed() const;
    /// The widget the pointer is over, or null.
    PointerHandler* hovered() const;
    bool dragging() const { return dragging_; }

    enum class Role { Press, Drag, Scroll, Focus };
    /// The first enabled handler of that role from the graphic's object up, or null.
    static PointerHandler* handlerFor(Graphic* hit, Role role);

private:
    void clearPress();

    Ref<Component> press_;
    Ref<Component> drag_;
    Ref<Component> hover_;
    Ref<Component> focus_;
    glm::vec2 pressPos_{0.0f};
    glm::vec2 lastPos_{0.0f};
    glm::vec2 hoverPos_{-1.0f};
    bool active_ = false;
    bool dragging_ = false;
    bool cancelled_ = false;
};

} // namespace engine
