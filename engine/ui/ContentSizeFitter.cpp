/*
 * Resizes a rectangle to its preferred size on the chosen axes, writing the size only when it
 * differs and keeping the other axis unchanged.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ContentSizeFitter::applyLayout() {
    auto* rt = RectTransform::of(*gameObject());
    if (!rt || (!fitWidth_ && !fitHeight_)) return;
    glm::vec2 now = rt->size();
    glm::vec2 pref = LayoutGroup::preferredSizeOf(*rt);
    glm::vec2 want{fitWidth_ ? pref.x : now.x, fitHeight_ ? pref.y : now.y};
    if (want != now) rt->setSize(want);
}

} // namespace engine
