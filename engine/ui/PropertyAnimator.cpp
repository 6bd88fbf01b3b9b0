#include "engine/ui/PropertyAnimator.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace engine {

static_assert(static_cast<int>(UiProperty::Height) + 1 == kUiPropertyCount);

void PropertyAnimator::reserveSlots() {
    // An element has at most one animation per property, running or kept for reuse: so the
    // two lists together never hold more than that many.
    animations_.reserve(kUiPropertyCount);
    spare_.reserve(kUiPropertyCount);
}

PropertyAnimation* PropertyAnimator::find(RectTransform& element, UiProperty property) {
    auto* animator = element.gameObject()->getComponent<PropertyAnimator>();
    if (!animator) return nullptr;
    for (auto& a : animator->animations_)
        if (a->property() == property) return a.get();
    return nullptr;
}

PropertyAnimation& PropertyAnimator::get(RectTransform& element, UiProperty property) {
    if (PropertyAnimation* a = find(element, property)) return *a;
    auto* animator = element.gameObject()->getComponent<PropertyAnimator>();
    if (!animator) animator = element.gameObject()->addComponent<PropertyAnimator>();
    if (animator->spare_.empty()) {
        animator->animations_.push_back(std::make_unique<PropertyAnimation>(element, property));
    } else {
        animator->animations_.push_back(std::move(animator->spare_.back()));
        animator->spare_.pop_back();
        animator->animations_.back()->reset(element, property);
    }
    return *animator->animations_.back();
}

void PropertyAnimator::removeAll(RectTransform& element) {
    auto* animator = element.gameObject()->getComponent<PropertyAnimator>();
    if (!animator) return;
    for (auto& a : animator->animations_) animator->spare_.push_back(std::move(a));
    animator->animations_.clear();
}

void PropertyAnimator::update() {
    const double now = Engine::current().time();
    Ref<PropertyAnimator> self(this);
    auto* rt = gameObject()->getComponent<RectTransform>();
    for (size_t i = 0; i < animations_.size();) {
        if (!animations_[i]->step(now)) {
            ++i;
            continue;
        }
        // Ended: leave the element first, then tell the listeners.
        std::unique_ptr<PropertyAnimation> done = std::move(animations_[i]);
        animations_.erase(animations_.begin() + static_cast<std::ptrdiff_t>(i));
        if (rt)
            for (auto& fn : done->finished_) Engine::guarded(this, "animation finished callback", [&] { fn(*rt); });
        if (self) spare_.push_back(std::move(done));
        // A callback may have hidden the element (pausing the rest) or removed everything.
        if (!self || !isActiveAndEnabled()) return;
    }
}

} // namespace engine
