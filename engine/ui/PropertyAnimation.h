#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "engine/ui/Ease.h"

namespace engine {

class RectTransform;

/// The properties of a UI element a PropertyAnimation can move.
enum class UiProperty { AnchoredX, AnchoredY, ScaleX, ScaleY, Width, Height };
/// How many UiProperty values there are.
inline constexpr int kUiPropertyCount = 6;

/// One property of one UI element moving from its start value to a target over a duration,
/// after an optional start delay, along a time curve (t = elapsed / duration, capped at 1;
/// t = 1 for a zero duration). Got from PropertyAnimator::get(), configured, then play()ed;
/// it is driven by the element's PropertyAnimator while the element is active. When it ends
/// it removes itself from the element and then calls its finished callbacks with the element.
class PropertyAnimation {
public:
    PropertyAnimation(RectTransform& element, UiProperty property);

    UiProperty property() const { return property_; }
    float duration = 0.3f;
    float startDelay = 0;
    Ease curve = Ease::Linear;
    float target = 0;
    /// The start value; when not set, the property's value when play() is called.
    std::optional<float> from;
    /// Writes the start value on the frame play() is called, so the element sits there
    /// through the delay; otherwise the property is first written when the delay is over.
    bool applyStartValueAtPlay = false;

    /// Adds a callback run (guarded) with the element when the animation ends.
    void addFinishedCallback(std::function<void(RectTransform&)> fn) { finished_.push_back(std::move(fn)); }
    /// Starts (or restarts) it now.
    void play();
    bool playing() const { return playing_; }

    /// The property's present value on an element.
    static float read(const RectTransform& rt, UiProperty p);
    static void write(RectTransform& rt, UiProperty p, float v);

private:
    friend class PropertyAnimator;
    /// Back to a fresh animation of `property` (callbacks dropped, their storage kept).
    void reset(RectTransform& element, UiProperty property);
    /// Steps to game time `now`; true when it has ended.
    bool step(double now);

    RectTransform* element_;
    UiProperty property_;
    bool playing_ = false;
    double startedAt_ = 0;
    float start_ = 0;
    std::vector<std::function<void(RectTransform&)>> finished_;
};

} // namespace engine
