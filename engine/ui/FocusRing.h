#pragma once
#include <glm/vec4.hpp>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Component;
class InputState;
class PointerHandler;
class Selectable;
class UiDrawList;
class UiSystem;

/// Keyboard use of the interface: Tab and Shift+Tab (and the arrow keys where they are not
/// taken by a board, and a gamepad's D-pad) move a visible ring across the widgets the player could press now, in
/// the order the widget tree draws them; Enter or Space presses the one in the ring (a text
/// field takes the typing). The ring shows from the first such key and hides at the next
/// pointer press. Widgets behind a dialog are not reachable, as they are not for the pointer.
class FocusRing {
public:
    /// Ring colour and width in window pixels.
    glm::vec4 color{0.26f, 0.42f, 1.0f, 1.0f};
    float width = 4.0f;

    /// Takes this frame's keys (after the pointer's events). `candidates` are the widgets in
    /// drawing order; `arrows` says whether the arrow keys move the ring.
    void process(UiSystem& ui, const InputState& in, const std::vector<Selectable*>& candidates, bool arrows);
    /// The widget in the ring, or null.
    Selectable* target() const;
    bool visible() const { return visible_ && inReach_ && target(); }
    /// Where the ring is drawn (empty when hidden).
    UiRect rect() const;
    /// Adds the ring on top of the interface.
    void draw(UiDrawList& list) const;

private:
    Ref<Component> target_;
    bool visible_ = false;
    bool inReach_ = false;
};

} // namespace engine
