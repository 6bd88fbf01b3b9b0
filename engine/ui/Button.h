#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

/// A pressable button: a click (press and release over it) runs its onClick listeners, in
/// the UI-events phase, each guarded. Click handling is the enabled flag (setEnabled(false):
/// presses are ignored); setInteractable(false) also greys it out.
class Button : public Selectable {
    GM_COMPONENT(Button)
public:
    Button() { setPressedScale(0.95f); }

    /// Listeners of a click: `button->onClick.addListener([]{ ... })` returns an id.
    UiEvent<> onClick;

    /// Acts as a tap on the button: runs the listeners unless click handling is off or the
    /// button is not interactable.
    void click();

    void onPointerClick(const PointerEvent&) override;
};

} // namespace engine
