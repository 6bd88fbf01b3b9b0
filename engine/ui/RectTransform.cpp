/*
 * Keeps two records of a UI element's place in step: the layout (anchors, pivot, size, anchored
 * position) and the Transform's local position. written_ links them: a local position that differs
 * from it came from other code and is adopted into the layout before the layout is written back.
 * Sizes are computed on demand and cached against version_, which changed() raises here and down
 * through the child RectTransforms. Const readers therefore alter mutable state, and reading a
 * rectangle can move children when a new parent is noticed.
 */
#include "engine/ui/RectTransform.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

RectTransform::RectTransform(const RectTransform& other)
    : Component(other),
      UiPart(other),
      anchorMin_(other.anchorMin_),
      anchorMax_(other.anchorMax_),
      pivot_(other.pivot_),
      anchoredPosition_(other.anchoredPosition_),
      sizeDelta_(other.sizeDelta_),
      written_(other.written_),
      hasWritten_(other.hasWritten_) {}

// The class is final, so comparing exact types is enough and the static_cast is valid. A component
// queued for destruction is passed over.
RectTransform* RectTransform::of(const GameObject& obj) {
    for (const auto& c : obj.components()) {
        const Component& component = *c;
        if (typeid(component) == typeid(RectTransform) && !c->destroyQueued())
            return static_cast<RectTransform*>(c.get());
    }
    return nullptr;
}

RectTransform* RectTransform::parentRectTransform() const {
    if (!gameObject()) return nullptr;
    const Transform* parent = transform().parent();
    if (!parentKnown_ || parentKey_ != parent || (parentCache_.object() == nullptr && parent)) {
        RectTransform* found = parent ? of(*parent->gameObject()) : nullptr;
        bool moved = parentKnown_ && (parentKey_ != parent || parentCache_.get() != found);
        // Key and cache are stored before changed() runs: it syncs the children, whose
        // anchorPoint() calls this object's rect() and so this method again. With the old key
        // still in place that would recurse without end.
        parentKey_ = parent;
        parentKnown_ = true;
        parentCache_ = found;
        // A new parent may mean a new size, here and below.
        if (moved) changed();
    }
    return parentCache_.get();
}

const std::vector<UiPart*>& RectTransform::uiParts() const {
    const auto& comps = gameObject()->components();
    // Rebuilt when the component count differs or a listed part has gone. partsFor_ starts at the
    // largest size_t, which forces the first build. Callers get the member vector itself, so a
    // later call can change it during a loop.
    bool valid = partsFor_ == comps.size();
    for (size_t i = 0; valid && i < partRefs_.size(); ++i) valid = partRefs_[i].object() != nullptr;
    if (!valid) {
        parts_.clear();
        partRefs_.clear();
        for (const auto& c : comps)
            if (auto* part = dynamic_cast<UiPart*>(c.get())) {
                parts_.push_back(part);
                partRefs_.emplace_back(c.get());
            }
        partsFor_ = comps.size();
    }
    return parts_;
}

UiRect RectTransform::rect() const {
    // Asked for even when the size is cached, because noticing a new parent raises version_ and so
    // outdates size_.
    RectTransform* p = parentRectTransform();
    if (sizeAt_ != version_) {
        glm::vec2 parentSize = p ? p->size() : glm::vec2(0.0f);
        // In a parent 800 wide, anchors 0 and 1 with a delta of -20 give 780; pivot 0.5 then makes
        // x = -390.
        size_ = parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
        sizeAt_ = version_;
    }
    glm::vec2 s = size_;
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

glm::vec2 RectTransform::anchorPoint() const {
    RectTransform* p = parentRectTransform();
    if (!p) return glm::vec2(0.0f);
    UiRect pr = p->rect();
    // The pivot picks a point between the anchors: 0.2 and 0.6 with pivot 0.5 give 0.4, which is
    // -80 in a parent spanning -400 to 400.
    glm::vec2 a = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return pr.min() + pr.size() * a;
}

void RectTransform::adoptTransformMove() const {
    if (!gameObject()) return;
    glm::vec2 local(transform().localPosition());
    if (!parentRectTransform()) {
        // A canvas root: the Transform is the truth.
        anchoredPosition_ = local;
        written_ = local;
        hasWritten_ = true;
        return;
    }
    if (!hasWritten_) {
        // Placed by hand before the first layout: keep that place.
        if (local != glm::vec2(0.0f)) {
            anchoredPosition_ = local - anchorPoint();
            written_ = local;
            hasWritten_ = true;
        }
        // A local position of exactly zero counts as not placed, so the configured anchored
        // position stands.
        return;
    }
    if (local != written_) {
        anchoredPosition_ = local - anchorPoint();
        written_ = local;
    }
}

void RectTransform::writeTransform() {
    if (!gameObject() || !parentRectTransform()) return;
    glm::vec2 want = anchorPoint() + anchoredPosition_;
    glm::vec3 local = transform().localPosition();
    if (local.x != want.x || local.y != want.y) transform().setLocalPosition({want, local.z});
    written_ = want;
    hasWritten_ = true;
}

void RectTransform::syncTransform() {
    adoptTransformMove();
    writeTransform();
}

// Each child is placed before its own children, whose anchor points depend on its rectangle. A
// child without a RectTransform ends the walk on that branch.
void RectTransform::changed() const {
    ++version_;
    if (!gameObject()) return;
    // Children anchored to this rectangle move with it.
    const Transform& t = transform();
    for (int i = 0; i < t.childCount(); ++i)
        if (auto* c = of(*t.child(i)->gameObject())) {
            c->syncTransform();
            c->changed();
        }
}

glm::vec2 RectTransform::anchoredPosition() const {
    adoptTransformMove();
    return anchoredPosition_;
}

void RectTransform::setAnchoredPosition(glm::vec2 p) {
    adoptTransformMove();
    if (p == anchoredPosition_ && hasWritten_) return;
    anchoredPosition_ = p;
    writeTransform();
    // A move alters neither this size nor the children's local positions, so the children are not
    // walked.
    ++version_;
}

void RectTransform::setAnchorMin(glm::vec2 a) { setAnchors(a, anchorMax_); }
void RectTransform::setAnchorMax(glm::vec2 a) { setAnchors(anchorMin_, a); }

void RectTransform::setAnchors(glm::vec2 min, glm::vec2 max) {
    if (min == anchorMin_ && max == anchorMax_) return;
    // Outside moves are adopted while the old anchors still hold; later they would be measured
    // from the new anchor point.
    adoptTransformMove();
    anchorMin_ = min;
    anchorMax_ = max;
    writeTransform();
    changed();
}

void RectTransform::setPivot(glm::vec2 p) {
    if (p == pivot_) return;
    adoptTransformMove();
    pivot_ = p;
    writeTransform();
    changed();
}

void RectTransform::setSizeDelta(glm::vec2 d) {
    if (d == sizeDelta_) return;
    sizeDelta_ = d;
    changed();
}

void RectTransform::setSize(glm::vec2 size) {
    glm::vec2 parentSize(0.0f);
    if (RectTransform* p = parentRectTransform()) parentSize = p->size();
    // Takes off what the anchors supply: 300 wide in an 800 wide parent with anchors 0 and 1
    // stores -500.
    setSizeDelta(size - parentSize * (anchorMax_ - anchorMin_));
}

void RectTransform::setWidth(float w) { setSize({w, size().y}); }
void RectTransform::setHeight(float h) { setSize({size().x, h}); }

void RectTransform::stretch(glm::vec4 insets) {
    setAnchors({0, 0}, {1, 1});
    // Insets of 10 left and 30 right give -40, so a parent of 800 leaves 760; with pivot 0.5 the x
    // position becomes 5 - 15 = -10.
    setSizeDelta({-(insets.x + insets.z), -(insets.y + insets.w)});
    // With the pivot p, the rectangle's centre sits at the anchors' centre plus this offset.
    setAnchoredPosition(
        {insets.x * (1 - pivot_.x) - insets.z * pivot_.x, insets.y * (1 - pivot_.y) - insets.w * pivot_.y});
}

void RectTransform::place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    setAnchors(anchor, anchor);
    setPivot(anchor);
    setSizeDelta(size);
    setAnchoredPosition(position);
}

glm::vec3 RectTransform::localScale() const { return transform().localScale(); }

void RectTransform::setLocalScale(glm::vec3 s) {
    if (s != transform().localScale()) transform().setLocalScale(s);
}

std::array<glm::vec2, 4> RectTransform::worldCorners() const {
    const glm::mat4& m = transform().localToWorld();
    UiRect r = rect();
    auto at = [&](float x, float y) { return glm::vec2(m * glm::vec4(x, y, 0.0f, 1.0f)); };
    return {at(r.x, r.y), at(r.x + r.width, r.y), at(r.x + r.width, r.y + r.height), at(r.x, r.y + r.height)};
}

glm::vec2 RectTransform::screenCenter() const {
    UiRect r = rect();
    glm::vec2 c = r.center();
    return glm::vec2(transform().localToWorld() * glm::vec4(c, 0.0f, 1.0f));
}

glm::vec2 RectTransform::screenPosition() const { return glm::vec2(transform().position()); }

glm::vec2 RectTransform::screenToLocal(glm::vec2 screen) const {
    return glm::vec2(transform().worldToLocal() * glm::vec4(screen, 0.0f, 1.0f));
}

// Testing in local space takes the element's rotation and scale into account.
bool RectTransform::containsScreenPoint(glm::vec2 screen) const { return rect().contains(screenToLocal(screen)); }

} // namespace engine
