#pragma once
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Graphic;
class Image;
class RectTransform;

/// An on/off switch. A click flips it and notifies onValueChanged. It shows its state with a
/// checkmark graphic (drawn only while on) and/or a switch look: a knob that slides from the
/// left (off) to the right (on) of its track, whose colour follows the state.
class Toggle : public Selectable {
    GM_COMPONENT(Toggle)
public:
    bool isOn() const { return isOn_; }
    /// Changes the state and notifies when it differs.
    void setIsOn(bool on);
    /// Changes the state without notifying (loading a stored setting).
    void setIsOnWithoutNotify(bool on);

    /// Told the new state on every change made by a click or setIsOn.
    UiEvent<bool> onValueChanged;

    /// The graphic drawn while on.
    void setCheckmark(Graphic* g);
    /// The switch look: `knob` slides inside its parent, `track` takes onColor / offColor.
    void setSwitch(RectTransform* knob, Image* track, glm::vec4 onColor, glm::vec4 offColor);

    void onPointerClick(const PointerEvent&) override;

protected:
    void awake() override;
    void update() override;

private:
    void apply(bool animate);

    bool isOn_ = false;
    Ref<Graphic> checkmark_;
    Ref<RectTransform> knob_;
    Ref<Image> track_;
    glm::vec4 onColor_{0.3f, 0.8f, 0.45f, 1.0f};
    glm::vec4 offColor_{0.75f, 0.75f, 0.78f, 1.0f};
    float shown_ = 0;
};

} // namespace engine
