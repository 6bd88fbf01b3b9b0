/*
 * Holds an on/off state and a separate display position, shown_, that runs from 0 to 1. Changes
 * that notify leave shown_ for update() to move a little each frame, while silent changes and
 * setup snap it; both end in apply(), which places the knob and colours the track.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>
#include <glm/common.hpp>

#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    // Stored before the listeners run, so a listener that calls setIsOn() with the same value
    // returns at once instead of recursing.
    isOn_ = on;
    apply(true);
    onValueChanged.invoke(this, on);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    apply(false);
}

void Toggle::setCheckmark(Graphic* g) {
    checkmark_ = g;
    apply(false);
}

void Toggle::setSwitch(RectTransform* knob, Image* track, glm::vec4 onColor, glm::vec4 offColor) {
    knob_ = knob;
    track_ = track;
    onColor_ = onColor;
    offColor_ = offColor;
    apply(false);
}

void Toggle::onPointerClick(const PointerEvent&) {
    if (isInteractable()) setIsOn(!isOn_);
}

void Toggle::awake() {
    Selectable::awake();
    apply(false);
}

void Toggle::apply(bool animate) {
    if (Graphic* g = checkmark_.get()) g->setEnabled(isOn_);
    if (!animate) shown_ = isOn_ ? 1.0f : 0.0f;
    // Smoothstep eases both ends: shown_ 0.25 gives t = 0.156 and an anchor x of about 0.33. The
    // knob's anchor runs from 0.25 to 0.75 of its parent's width.
    float t = shown_ * shown_ * (3 - 2 * shown_);
    if (RectTransform* k = knob_.get()) {
        float x = 0.25f + 0.5f * t;
        k->setAnchors({x, 0.5f}, {x, 0.5f});
        k->setAnchoredPosition({0, 0});
    }
    if (Image* tr = track_.get()) tr->setColor(glm::mix(offColor_, onColor_, t));
}

void Toggle::update() {
    Selectable::update();
    float want = isOn_ ? 1.0f : 0.0f;
    if (shown_ == want) return;
    // A full slide takes 0.15 seconds; a 0.03 second frame moves shown_ by 0.2. The min and max
    // below land exactly on the target, which lets the equality test above end the animation.
    float step = Time::deltaTime() / 0.15f;
    shown_ = want > shown_ ? std::min(want, shown_ + step) : std::max(want, shown_ - step);
    apply(true);
}

} // namespace engine
