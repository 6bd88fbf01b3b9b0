/*
 * Gives layout groups their common steps: collecting the children that take part, finding the size
 * each would like, and placing each from the group's top-left corner. A derived group calls
 * layoutChildren, measures with preferredSizeOf and passes its results to placeChild, with alignX
 * and alignY to share out spare room.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

LayoutElement* layoutElementOf(const RectTransform& rt) {
    for (UiPart* p : rt.uiParts())
        if (LayoutElement* le = p->asLayoutElement(); le && le->enabled() && !le->destroyQueued()) return le;
    return nullptr;
}

} // namespace

glm::vec2 LayoutGroup::preferredSizeOf(RectTransform& rt) {
    glm::vec2 size = rt.size();
    bool haveX = false, haveY = false;
    if (LayoutElement* le = layoutElementOf(rt)) {
        if (le->preferredWidth() >= 0) size.x = le->preferredWidth(), haveX = true;
        if (le->preferredHeight() >= 0) size.y = le->preferredHeight(), haveY = true;
    }
    if (haveX && haveY) return size;
    for (UiPart* part : rt.uiParts()) {
        glm::vec2 pref;
        // Each axis is settled on its own: a LayoutElement asking for width 80 and no height fixes
        // x, and the first part that reports a size then supplies only y.
        if (!part->layoutPreferredSize(pref)) continue;
        if (!haveX) size.x = pref.x;
        if (!haveY) size.y = pref.y;
        break;
    }
    return size;
}

const std::vector<RectTransform*>& LayoutGroup::layoutChildren() const {
    std::vector<RectTransform*>& out = children_;
    out.clear();
    const Transform& t = transform();
    for (int i = 0; i < t.childCount(); ++i) {
        GameObject* child = t.child(i)->gameObject();
        if (!child->activeSelf() || child->destroyQueued()) continue;
        auto* rt = RectTransform::of(*child);
        if (!rt) continue;
        if (LayoutElement* le = layoutElementOf(*rt); le && le->ignoreLayout()) continue;
        out.push_back(rt);
    }
    return out;
}

void LayoutGroup::placeChild(RectTransform& child, float x, float y, float w, float h) {
    child.setAnchors({0, 1}, {0, 1});
    child.setSizeDelta({w, h});
    glm::vec2 p = child.pivot();
    // Converts a y-down corner to a y-up pivot position: x 10, y 20, size 100 by 40 and a centred
    // pivot give (60, -40).
    child.setAnchoredPosition({x + w * p.x, -(y + h * (1 - p.y))});
}

// Depends on the enum listing three columns per row: MiddleRight is 5, so x gets 5 % 3 = 2, halved
// to 1, and y gets 5 / 3 = 1, halved to 0.5.
float LayoutGroup::alignX() const { return static_cast<float>(static_cast<int>(alignment_) % 3) * 0.5f; }
float LayoutGroup::alignY() const { return static_cast<float>(static_cast<int>(alignment_) / 3) * 0.5f; }

} // namespace engine
