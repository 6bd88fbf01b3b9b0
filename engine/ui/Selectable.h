#pragma once
#include <string>
#include <glm/vec4.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiPart.h"

namespace engine {

class Graphic;

/// Tints of a widget's target graphic by state.
struct ColorBlock {
    glm::vec4 normal{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 highlighted{0.94f, 0.94f, 0.94f, 1.0f};
    glm::vec4 pressed{0.8f, 0.8f, 0.8f, 1.0f};
    glm::vec4 disabled{0.9f, 0.9f, 0.92f, 0.5f};
    /// Seconds a change of tint takes.
    float fadeDuration = 0.08f;
};

/// Base of the widgets that take presses (Button, Toggle, Slider, Dropdown, InputField). It
/// gives press and hover feedback on its target graphic (a tint, and for buttons a slight
/// shrink while held) and knows whether it is interactable. Two switches: the enabled flag
/// (off: the widget takes no pointer input at all, and looks as usual) and interactable (off:
/// it is greyed out and ignores presses, which still stop at it).
class Selectable : public Behaviour, public UiPart, public PointerHandler {
public:
    Selectable() = default;
    Selectable(const Selectable& other);

    bool interactable() const { return interactable_; }
    std::string debugState() const override { return interactable_ ? "interactable=1" : "interactable=0"; }
    void setInteractable(bool on);
    /// Interactable itself and in every enclosing CanvasGroup.
    bool isInteractable() const { return interactable_ && groupInteractable_; }
    /// The graphic tinted by the state; by default the Graphic on the same object.
    Graphic* targetGraphic() const { return target_.get(); }
    void setTargetGraphic(Graphic* g);
    const ColorBlock& colors() const { return colors_; }
    void setColors(const ColorBlock& c) { colors_ = c; }
    /// Scale the widget is drawn at while held (1: no shrink).
    void setPressedScale(float s) { pressedScale_ = s; }
    /// Held down by the pointer now.
    bool isPressed() const { return pressed_; }
    bool isHovered() const { return hovered_; }

    Component& handlerComponent() override { return *this; }
    PointerHandler* asPointerHandler() override { return this; }
    bool acceptsPress() const override { return true; }
    void onPointerEnter() override { hovered_ = true; }
    void onPointerExit() override { hovered_ = false; }
    void onPointerDown(const PointerEvent&) override;
    void onPointerUp(const PointerEvent&, bool cancelled) override;
    void setGroupInteractable(bool on) override { groupInteractable_ = on; }
    float feedbackScale() const override { return scale_; }

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    /// Applies the state's look at once (no fade).
    void snapFeedback();

private:
    glm::vec4 targetTint() const;

    bool interactable_ = true;
    bool groupInteractable_ = true;
    Ref<Graphic> target_;
    ColorBlock colors_;
    float pressedScale_ = 1.0f;
    bool pressed_ = false;
    bool hovered_ = false;
    glm::vec4 tint_{1.0f};
    float scale_ = 1.0f;
};

} // namespace engine
