/*
 * Turns the press, hover and interactable flags of a widget into a tint and a scale. Pointer
 * events and setters mostly just change flags; update() compares the look they call for with tint_
 * and scale_ and fades towards it. snapFeedback() skips the fade when the widget wakes, is enabled
 * or gets another target graphic.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Copies the settings only; press, hover, group state and current look start at their defaults, so
// a copy of a held widget is not held.
Selectable::Selectable(const Selectable& other)
    : Behaviour(other),
      UiPart(other),
      PointerHandler(other),
      interactable_(other.interactable_),
      target_(other.target_),
      colors_(other.colors_),
      pressedScale_(other.pressedScale_) {}

void Selectable::setInteractable(bool on) { interactable_ = on; }

void Selectable::setTargetGraphic(Graphic* g) {
    // The graphic being let go returns to white, or it would keep the last state's tint.
    if (Graphic* old = target_.get(); old && old != g) old->setTint(glm::vec4(1.0f));
    target_ = g;
    snapFeedback();
}

void Selectable::awake() {
    if (!target_) target_ = gameObject()->getComponent<Graphic>();
    snapFeedback();
}

void Selectable::onEnable() { snapFeedback(); }

void Selectable::onDisable() {
    pressed_ = false;
    hovered_ = false;
    scale_ = 1.0f;
    tint_ = colors_.normal;
    if (Graphic* g = target_.get()) g->setTint(tint_);
}

void Selectable::onPointerDown(const PointerEvent&) {
    if (isInteractable()) pressed_ = true;
}

void Selectable::onPointerUp(const PointerEvent&, bool) { pressed_ = false; }

// The order sets the priority: disabled beats pressed, and pressed beats hovered.
glm::vec4 Selectable::targetTint() const {
    if (!isInteractable()) return colors_.disabled;
    if (pressed_) return colors_.pressed;
    if (hovered_) return colors_.highlighted;
    return colors_.normal;
}

void Selectable::snapFeedback() {
    tint_ = targetTint();
    scale_ = pressed_ && isInteractable() ? pressedScale_ : 1.0f;
    if (Graphic* g = target_.get()) g->setTint(tint_);
}

void Selectable::update() {
    const glm::vec4 want = targetTint();
    const float wantScale = pressed_ && isInteractable() ? pressedScale_ : 1.0f;
    if (want == tint_ && wantScale == scale_) return;
    const float dt = Time::deltaTime();
    // The most a channel may move this frame. fadeDuration covers a full 0 to 1 change, so at 0.08
    // a step from 1.0 to 0.8 takes 0.016 seconds.
    const float step = colors_.fadeDuration > 0 ? dt / colors_.fadeDuration : 1.0f;
    for (int i = 0; i < 4; ++i) {
        float d = want[i] - tint_[i];
        tint_[i] = std::abs(d) <= step ? want[i] : tint_[i] + std::copysign(step, d);
    }
    float ds = wantScale - scale_;
    float sstep = step * std::abs(1.0f - pressedScale_);
    // With a pressedScale_ of 1 the step is zero, so the scale jumps to its goal instead of never
    // arriving.
    scale_ = std::abs(ds) <= sstep || sstep <= 0 ? wantScale : scale_ + std::copysign(sstep, ds);
    if (Graphic* g = target_.get()) g->setTint(tint_);
}

} // namespace engine
