/*
 * Moves a content rectangle within a viewport in response to drags, the wheel, normalized
 * positions and its own glide. These paths work out a target anchored position, mostly corrected
 * by offsetFor(), and hand it to setContentPosition(), which holds switched-off axes still and
 * tells the listeners. While a drag lasts, lateUpdate() measures the content's speed into
 * velocity_; once it ends, the same method uses that speed to glide or to spring back to an edge.
 * Bounds are compared in the viewport's local coordinates.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// The result keeps the sign of overStretch and approaches viewSize without reaching it: in a view
// of 400, a pull of 100 gives about 48 and a pull of 400 about 142.
float rubber(float overStretch, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1.0f - 1.0f / (std::abs(overStretch) * 0.55f / viewSize + 1.0f)) * viewSize *
           (overStretch < 0 ? -1.0f : 1.0f);
}

/// Critically damped spring towards `target` (as game engines' SmoothDamp).
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the step reached or passed the target from either side; it then lands exactly
    // there, so the spring does not swing past the edge.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0.0f;
    }
    return out;
}

} // namespace

RectTransform* ScrollRect::viewport() const {
    if (RectTransform* v = viewport_.get()) return v;
    return gameObject() ? RectTransform::of(*gameObject()) : nullptr;
}

glm::vec2 ScrollRect::viewLocal(glm::vec2 screen) const {
    RectTransform* v = viewport();
    return v ? v->screenToLocal(screen) : screen;
}

UiRect ScrollRect::contentBounds() const {
    RectTransform* c = content_.get();
    RectTransform* v = viewport();
    if (!c || !v) return {};
    auto corners = c->worldCorners();
    glm::vec2 lo = v->screenToLocal(corners[0]), hi = v->screenToLocal(corners[2]);
    UiRect b = UiRect::fromMinMax(glm::min(lo, hi), glm::max(lo, hi));
    UiRect view = v->rect();
    glm::vec2 pivot = c->pivot();
    // Content smaller than the view is padded according to its pivot: 300 high in a view of 400
    // with pivot y = 1 grows 100 downwards, so its top edge is the one that aligns.
    if (b.width < view.width) {
        float d = view.width - b.width;
        b.x -= d * pivot.x;
        b.width = view.width;
    }
    if (b.height < view.height) {
        float d = view.height - b.height;
        b.y -= d * pivot.y;
        b.height = view.height;
    }
    return b;
}

glm::vec2 ScrollRect::offsetFor(glm::vec2 delta) const {
    glm::vec2 offset(0.0f);
    if (movement_ == Movement::Unrestricted || !viewport()) return offset;
    UiRect b = contentBounds();
    UiRect view = viewport()->rect();
    glm::vec2 lo = b.min() + delta, hi = b.max() + delta;
    // contentBounds() is at least as large as the view, so on each axis at most one edge can have
    // come inside it.
    if (horizontal_) {
        if (lo.x > view.x) offset.x = view.x - lo.x;
        else if (hi.x < view.x + view.width) offset.x = view.x + view.width - hi.x;
    }
    if (vertical_) {
        if (hi.y < view.y + view.height) offset.y = view.y + view.height - hi.y;
        else if (lo.y > view.y) offset.y = view.y - lo.y;
    }
    return offset;
}

void ScrollRect::setContentPosition(glm::vec2 p) {
    RectTransform* c = content_.get();
    if (!c) return;
    glm::vec2 now = c->anchoredPosition();
    if (!horizontal_) p.x = now.x;
    if (!vertical_) p.y = now.y;
    if (p == now) return;
    c->setAnchoredPosition(p);
    onValueChanged.invoke(this, normalizedPosition());
}

glm::vec2 ScrollRect::normalizedPosition() const {
    RectTransform* v = viewport();
    if (!v || !content_) return {0, 0};
    UiRect b = contentBounds(), view = v->rect();
    // The scrollable length: content 1000 high in a view of 400 hides 600, and a bottom edge 150
    // below the view's gives y = 0.25. The result is not clamped, so a stretched edge reads
    // outside 0 to 1.
    glm::vec2 hidden = b.size() - view.size();
    glm::vec2 n(0.0f);
    if (hidden.x > 0.01f) n.x = (view.x - b.x) / hidden.x;
    if (hidden.y > 0.01f) n.y = (view.y - b.y) / hidden.y;
    else n.y = 1.0f;
    return n;
}

void ScrollRect::setNormalizedPosition(glm::vec2 n) {
    RectTransform* v = viewport();
    RectTransform* c = content_.get();
    if (!v || !c) return;
    UiRect b = contentBounds(), view = v->rect();
    glm::vec2 hidden = glm::max(b.size() - view.size(), glm::vec2(0.0f));
    glm::vec2 wantMin = view.min() - glm::clamp(n, 0.0f, 1.0f) * hidden;
    glm::vec2 shift = wantMin - b.min();
    // The content is a child of the viewport in the usual set-up; its units are the view's.
    setContentPosition(c->anchoredPosition() + shift);
    velocity_ = glm::vec2(0.0f);
}

void ScrollRect::setVerticalNormalizedPosition(float y) { setNormalizedPosition({normalizedPosition().x, y}); }

void ScrollRect::onBeginDrag(const PointerEvent& e) {
    if (!content_) return;
    dragging_ = true;
    velocity_ = glm::vec2(0.0f);
    // Starts from where the pointer was before this event's movement, so that movement counts
    // towards the drag.
    pointerStart_ = viewLocal(e.position - e.delta);
    contentStart_ = content_->anchoredPosition();
}

void ScrollRect::onDrag(const PointerEvent& e) {
    RectTransform* c = content_.get();
    if (!dragging_ || !c) return;
    // Measured from the drag's start rather than the last event, so the edge resistance below does
    // not build up from event to event.
    glm::vec2 target = contentStart_ + (viewLocal(e.position) - pointerStart_);
    glm::vec2 offset = offsetFor(target - c->anchoredPosition());
    // This puts the content at the edge; the elastic case then lets part of the excess back in, so
    // 100 too far in a view of 400 shows as about 48.
    target += offset;
    if (movement_ == Movement::Elastic) {
        UiRect view = viewport()->rect();
        if (offset.x != 0) target.x -= rubber(offset.x, view.width);
        if (offset.y != 0) target.y -= rubber(offset.y, view.height);
    }
    setContentPosition(target);
}

void ScrollRect::onEndDrag(const PointerEvent&) { dragging_ = false; }

void ScrollRect::onScroll(const PointerEvent& e) {
    RectTransform* c = content_.get();
    if (!c) return;
    glm::vec2 delta(0.0f, -e.scroll * sensitivity_);
    // The wheel drives the vertical axis unless only the horizontal one is on.
    if (!vertical_ && horizontal_) delta = {e.scroll * sensitivity_, 0.0f};
    glm::vec2 target = c->anchoredPosition() + delta;
    target += offsetFor(target - c->anchoredPosition());
    velocity_ = glm::vec2(0.0f);
    setContentPosition(target);
}

void ScrollRect::onDisable() {
    dragging_ = false;
    velocity_ = glm::vec2(0.0f);
    // Without this, the first drag frame after enabling could take its speed from a position
    // stored before the pause.
    havePrevious_ = false;
}

void ScrollRect::lateUpdate() {
    RectTransform* c = content_.get();
    if (!c) return;
    const float dt = Time::deltaTime();
    glm::vec2 pos = c->anchoredPosition();
    glm::vec2 offset = offsetFor(glm::vec2(0.0f));
    if (!dragging_ && (offset != glm::vec2(0.0f) || velocity_ != glm::vec2(0.0f))) {
        for (int axis = 0; axis < 2; ++axis) {
            if (movement_ == Movement::Elastic && offset[axis] != 0) {
                float speed = velocity_[axis];
                // The glide's speed is passed in, so a fling that crosses the edge runs on into
                // the spring instead of stopping dead.
                pos[axis] = smoothDamp(pos[axis], pos[axis] + offset[axis], speed, elasticity_, dt);
                if (std::abs(pos[axis] - (c->anchoredPosition()[axis] + offset[axis])) < 0.05f) {
                    pos[axis] = c->anchoredPosition()[axis] + offset[axis];
                    speed = 0;
                }
                velocity_[axis] = speed;
            } else if (inertia_) {
                // Raising to dt makes the decay independent of frame rate: at 0.135, a speed of
                // 1000 falls to 135 after one second.
                velocity_[axis] *= std::pow(deceleration_, dt);
                if (std::abs(velocity_[axis]) < 1.0f) velocity_[axis] = 0;
                pos[axis] += velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0;
            }
        }
        if (movement_ == Movement::Clamped) pos += offsetFor(pos - c->anchoredPosition());
        setContentPosition(pos);
    }
    if (dragging_ && inertia_ && havePrevious_ && dt > 0) {
        glm::vec2 v = (c->anchoredPosition() - previous_) / dt;
        // Blends in a share of dt * 10, one sixth at 60 frames per second, so a single uneven
        // frame does not decide the fling.
        velocity_ = glm::mix(velocity_, v, std::min(1.0f, dt * 10.0f));
    }
    previous_ = c->anchoredPosition();
    havePrevious_ = true;
}

} // namespace engine
