/*
 * Arranges children along one line, using main and cross as vector indices so that the same code
 * serves rows and columns. layoutPreferredSize adds up the children so that an enclosing group can
 * size this one; applyLayout measures them, shares out the free room and then places them.
 */
#include "engine/ui/LinearLayoutGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

bool LinearLayoutGroup::layoutPreferredSize(glm::vec2& size) {
    if (!layoutEnabled()) return false;
    const int main = vertical_ ? 1 : 0, cross = 1 - main;
    const Padding pad = padding();
    float sum = 0, widest = 0;
    const auto& children = layoutChildren();
    for (RectTransform* c : children) {
        // For a child that is itself a linear group this can lead to its own layoutPreferredSize,
        // so nested groups are measured from the inside out. Each group refills its own list, so
        // the one being walked here stays intact.
        glm::vec2 pref = preferredSizeOf(*c);
        glm::vec2 now = c->size();
        bool ctrlMain = vertical_ ? controlHeight_ : controlWidth_;
        bool ctrlCross = vertical_ ? controlWidth_ : controlHeight_;
        sum += ctrlMain ? pref[main] : now[main];
        widest = std::max(widest, ctrlCross ? pref[cross] : now[cross]);
    }
    // The guard matters because size() is unsigned: 0 - 1 would wrap to a huge number of gaps.
    if (!children.empty()) sum += spacing_ * static_cast<float>(children.size() - 1);
    glm::vec2 padSize{pad.left + pad.right, pad.top + pad.bottom};
    size[main] = sum + padSize[main];
    size[cross] = widest + padSize[cross];
    return true;
}

void LinearLayoutGroup::applyLayout() {
    auto* self = RectTransform::of(*gameObject());
    if (!self) return;
    const auto& children = layoutChildren();
    if (children.empty()) return;
    const int main = vertical_ ? 1 : 0, cross = 1 - main;
    const Padding pad = padding();
    const glm::vec2 size = self->size();
    const glm::vec2 padStart{pad.left, pad.top};
    const glm::vec2 avail{size.x - pad.left - pad.right, size.y - pad.top - pad.bottom};
    const bool ctrlMain = vertical_ ? controlHeight_ : controlWidth_;
    const bool ctrlCross = vertical_ ? controlWidth_ : controlHeight_;
    const bool expandMain = vertical_ ? expandHeight_ : expandWidth_;
    const bool expandCross = vertical_ ? expandWidth_ : expandHeight_;

    std::vector<glm::vec2>& sizes = sizes_;
    sizes.clear();
    float total = 0;
    for (RectTransform* c : children) {
        glm::vec2 pref = (ctrlMain || ctrlCross) ? preferredSizeOf(*c) : glm::vec2(0.0f);
        glm::vec2 s = c->size();
        if (ctrlMain) s[main] = pref[main];
        if (ctrlCross) s[cross] = expandCross ? avail[cross] : pref[cross];
        sizes.push_back(s);
        total += s[main];
    }
    const float n = static_cast<float>(children.size());
    float gap = spacing_;
    float free = avail[main] - total - spacing_ * (n - 1);
    // With 320 available, three children of 80 and spacing 10, free is 320 - 240 - 20 = 60.
    // Controlled children grow by 20 each to 100; otherwise the two gaps grow by 30 to 40. A
    // single uncontrolled child has no gap to widen, and n > 1 avoids dividing by zero.
    if (expandMain && free > 0) {
        if (ctrlMain) {
            for (auto& s : sizes) s[main] += free / n;
        } else if (n > 1) {
            gap += free / (n - 1);
        }
        // The room counts as spent, so the main-axis alignment below shifts nothing.
        free = 0;
    }
    const float alignMain = vertical_ ? alignY() : alignX();
    const float alignCross = vertical_ ? alignX() : alignY();
    // Children too long for the group make free negative; raising it to 0 starts them at the
    // padding and lets them run over the far end.
    float pos = padStart[main] + std::max(free, 0.0f) * alignMain;
    for (size_t i = 0; i < children.size(); ++i) {
        glm::vec2 s = sizes[i];
        float crossPos = padStart[cross] + (avail[cross] - s[cross]) * alignCross;
        glm::vec2 at;
        at[main] = pos;
        at[cross] = crossPos;
        placeChild(*children[i], at.x, at.y, s.x, s.y);
        pos += s[main] + gap;
    }
}

} // namespace engine
