/*
 * Moves one number of a UI rectangle from a start value to a target over time. play() fixes the
 * start value and the clock time, then each step() turns the time passed into an eased value and
 * writes it to the element. The element must outlive the animation's use of it, since only its
 * address is kept.
 */
#include "engine/ui/PropertyAnimation.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"

namespace engine {

PropertyAnimation::PropertyAnimation(RectTransform& element, UiProperty property)
    : element_(&element), property_(property) {}

void PropertyAnimation::reset(RectTransform& element, UiProperty property) {
    element_ = &element;
    property_ = property;
    duration = 0.3f;
    startDelay = 0;
    curve = Ease::Linear;
    target = 0;
    from.reset();
    applyStartValueAtPlay = false;
    playing_ = false;
    startedAt_ = 0;
    start_ = 0;
    finished_.clear();
}

float PropertyAnimation::read(const RectTransform& rt, UiProperty p) {
    switch (p) {
        case UiProperty::AnchoredX: return rt.anchoredPosition().x;
        case UiProperty::AnchoredY: return rt.anchoredPosition().y;
        case UiProperty::ScaleX: return rt.localScale().x;
        case UiProperty::ScaleY: return rt.localScale().y;
        case UiProperty::Width: return rt.size().x;
        case UiProperty::Height: return rt.size().y;
    }
    return 0;
}

// The other axis is read back and written unchanged, so an X and a Y animation can run on one
// element together.
void PropertyAnimation::write(RectTransform& rt, UiProperty p, float v) {
    switch (p) {
        case UiProperty::AnchoredX: rt.setAnchoredPosition({v, rt.anchoredPosition().y}); break;
        case UiProperty::AnchoredY: rt.setAnchoredPosition({rt.anchoredPosition().x, v}); break;
        case UiProperty::ScaleX: {
            glm::vec3 s = rt.localScale();
            rt.setLocalScale({v, s.y, s.z});
            break;
        }
        case UiProperty::ScaleY: {
            glm::vec3 s = rt.localScale();
            rt.setLocalScale({s.x, v, s.z});
            break;
        }
        case UiProperty::Width: rt.setWidth(v); break;
        case UiProperty::Height: rt.setHeight(v); break;
    }
}

void PropertyAnimation::play() {
    start_ = from ? *from : read(*element_, property_);
    startedAt_ = Engine::current().time();
    playing_ = true;
    // Without this write, the element keeps its present value through the delay, even when `from`
    // is set.
    if (applyStartValueAtPlay) write(*element_, property_, start_);
}

bool PropertyAnimation::step(double now) {
    if (!playing_) return false;
    double elapsed = now - startedAt_ - startDelay;
    if (elapsed < 0) return false;
    // With a delay of 0.1 and a duration of 0.3, 0.25 s after play() gives 0.15 / 0.3 = 0.5. A
    // zero duration goes straight to the end.
    float t = duration > 0 ? static_cast<float>(elapsed / duration) : 1.0f;
    t = std::min(t, 1.0f);
    write(*element_, property_, start_ + (target - start_) * evaluateEase(curve, t));
    return t >= 1.0f;
}

} // namespace engine
