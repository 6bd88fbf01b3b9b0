#pragma once
#include "engine/core/Component.h"
#include "engine/ui/UiPart.h"

namespace engine {

/// Settings for an object and everything under it: an opacity that multiplies every
/// widget's own, and switches for taking pointer input (popups fade and lock with it).
class CanvasGroup final : public Component, public UiPart {
    GM_COMPONENT(CanvasGroup)
public:
    float alpha() const { return alpha_; }
    void setAlpha(float a);
    /// Off: presses pass through the group's widgets to what lies behind.
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void setBlocksRaycasts(bool on) { blocksRaycasts_ = on; }
    /// Off: the group's widgets are drawn but ignore presses (they still block them).
    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }

    CanvasGroup* asCanvasGroup() override { return this; }

private:
    float alpha_ = 1.0f;
    bool blocksRaycasts_ = true;
    bool interactable_ = true;
};

} // namespace engine
