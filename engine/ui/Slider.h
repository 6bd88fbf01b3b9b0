#pragma once
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class RectTransform;

/// A horizontal slider from minValue (left) to maxValue (right). Pressing or dragging sets
/// the value under the pointer; every change of value made by the pointer or setValue
/// notifies onValueChanged; setValueWithoutNotify does not. The fill's right edge and the
/// handle follow the value inside their parents.
class Slider : public Selectable {
    GM_COMPONENT(Slider)
public:
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    /// Sets the range; the value is clamped into it (without notifying).
    void setRange(float min, float max);
    /// Values are rounded to whole numbers.
    void setWholeNumbers(bool on);
    float value() const { return value_; }
    std::string debugState() const override;
    /// Clamps and sets the value; notifies when it changed.
    void setValue(float v);
    /// Clamps and sets the value without notifying (loading a stored setting).
    void setValueWithoutNotify(float v);
    /// The value as a fraction of the range (0 to 1).
    float normalizedValue() const;

    /// Told the new value on every change.
    UiEvent<float> onValueChanged;

    /// The filled part (its anchors are set from the left edge to the value).
    void setFillRect(RectTransform* fill);
    /// The handle (its anchors are set at the value).
    void setHandleRect(RectTransform* handle);

    bool acceptsDrag() const override { return true; }
    float dragThreshold() const override { return 0.0f; }
    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;

protected:
    void awake() override;

private:
    float clampValue(float v) const;
    void set(float v, bool notify);
    void updateVisuals();
    void setFromPointer(glm::vec2 screen);

    float min_ = 0;
    float max_ = 1;
    float value_ = 0;
    bool wholeNumbers_ = false;
    Ref<RectTransform> fill_;
    Ref<RectTransform> handle_;
};

} // namespace engine
