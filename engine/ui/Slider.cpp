/*
 * Keeps a number within a range and mirrors it in the anchors of a fill and a handle. Pointer
 * input becomes a fraction of the handle's parent in setFromPointer(), and every change of value
 * goes through set(), which clamps, stores, lays out and then notifies if asked.
 */
#include "engine/ui/Slider.h"

#include <cstdio>
#include <string>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Slider::setRange(float min, float max) {
    if (max < min) std::swap(min, max);
    min_ = min;
    max_ = max;
    set(value_, false);
    // Needed even when the value stays the same, since set() then returns early: 5 moves from half
    // to a quarter when 0 to 10 becomes 0 to 20.
    updateVisuals();
}

void Slider::setWholeNumbers(bool on) {
    wholeNumbers_ = on;
    set(value_, false);
}

float Slider::clampValue(float v) const {
    // Clamping would let NaN through, so NaN and both infinities become the minimum first.
    if (!std::isfinite(v)) v = min_;
    v = std::clamp(v, min_, max_);
    return wholeNumbers_ ? std::round(v) : v;
}

void Slider::set(float v, bool notify) {
    v = clampValue(v);
    if (v == value_) return;
    value_ = v;
    updateVisuals();
    // Comes last, so a listener that reads value() sees the new one.
    if (notify) onValueChanged.invoke(this, value_);
}

void Slider::setValue(float v) { set(v, true); }
void Slider::setValueWithoutNotify(float v) { set(v, false); }

float Slider::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f; }

void Slider::setFillRect(RectTransform* fill) {
    fill_ = fill;
    updateVisuals();
}

void Slider::setHandleRect(RectTransform* handle) {
    handle_ = handle;
    updateVisuals();
}

void Slider::awake() {
    Selectable::awake();
    updateVisuals();
}

void Slider::updateVisuals() {
    float t = normalizedValue();
    if (RectTransform* f = fill_.get()) {
        // The anchors alone carry the fraction: at 0.25 the fill ends a quarter of the way across
        // its parent.
        f->setAnchors({0, 0}, {t, 1});
        f->setSizeDelta({0, 0});
        f->setAnchoredPosition({0, 0});
    }
    if (RectTransform* h = handle_.get()) {
        h->setAnchors({t, 0.5f}, {t, 0.5f});
        h->setAnchoredPosition({0, 0});
    }
}

void Slider::setFromPointer(glm::vec2 screen) {
    // The handle travels inside its parent; without a handle the slider's own rectangle counts.
    RectTransform* area = handle_ ? handle_->parentRectTransform() : nullptr;
    if (!area) area = gameObject()->getComponent<RectTransform>();
    if (!area) return;
    UiRect r = area->rect();
    // No width means no fraction to compute; the value is kept.
    if (r.width <= 0) return;
    // A pointer beyond either end counts as that end. For an area from x = -100, 200 wide, a local
    // x of 50 gives 0.75.
    float t = std::clamp((area->screenToLocal(screen).x - r.x) / r.width, 0.0f, 1.0f);
    set(min_ + t * (max_ - min_), true);
}

void Slider::onPointerDown(const PointerEvent& e) {
    Selectable::onPointerDown(e);
    if (isInteractable()) setFromPointer(e.position);
}

void Slider::onDrag(const PointerEvent& e) {
    // Checked on each event, so a slider switched off in mid-drag stops following.
    if (isInteractable()) setFromPointer(e.position);
}

std::string Slider::debugState() const {
    auto num = [](float v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
        return std::string(buf);
    };
    return Selectable::debugState() + " value=" + num(value_) + " max=" + num(max_);
}

} // namespace engine
