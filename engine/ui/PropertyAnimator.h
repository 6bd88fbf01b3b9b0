#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/PropertyAnimation.h"

namespace engine {

class RectTransform;

/// Holds and drives the property animations of one UI element (at most one per property),
/// every frame while the element is active; hiding the element pauses them. Added to the
/// element by get() when needed.
///
///     PropertyAnimation& a = PropertyAnimator::get(coinRect, UiProperty::AnchoredX);
///     a.target = 120; a.duration = 0.6f; a.curve = Ease::EaseOut; a.play();
class PropertyAnimator final : public Behaviour {
    GM_COMPONENT(PropertyAnimator)
public:
    PropertyAnimator() { reserveSlots(); }
    /// Copies carry no animations (they belong to the original element).
    PropertyAnimator(const PropertyAnimator& other) : Behaviour(other) { reserveSlots(); }

    /// The element's animation of the property, made when it has none. The reference stays
    /// valid until that animation ends or is removed.
    static PropertyAnimation& get(RectTransform& element, UiProperty property);
    /// The element's animation of the property if it has one, else null.
    static PropertyAnimation* find(RectTransform& element, UiProperty property);
    /// Removes every animation of the element at once (no callbacks run).
    static void removeAll(RectTransform& element);

    /// Animations the element carries now.
    size_t count() const { return animations_.size(); }

protected:
    void update() override;

private:
    /// Room for one animation per property in both lists, so that moving animations between
    /// them never grows either one.
    void reserveSlots();

    std::vector<std::unique_ptr<PropertyAnimation>> animations_;
    /// Ended or removed animations, kept for reuse so that an element animated again and
    /// again (a pooled coin) does not touch the heap.
    std::vector<std::unique_ptr<PropertyAnimation>> spare_;
};

} // namespace engine
