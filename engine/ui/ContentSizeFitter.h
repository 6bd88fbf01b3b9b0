#pragma once
#include "engine/core/Behaviour.h"
#include "engine/ui/LayoutController.h"
#include "engine/ui/UiPart.h"

namespace engine {

/// Sizes its object to what the object would like (its layout group's or label's preferred
/// size) on the chosen axes: a scroll view's content grows with its list.
class ContentSizeFitter final : public Behaviour, public UiPart, public LayoutController {
    GM_COMPONENT(ContentSizeFitter)
public:
    ContentSizeFitter() = default;
    ContentSizeFitter(bool fitWidth, bool fitHeight) : fitWidth_(fitWidth), fitHeight_(fitHeight) {}

    void setFit(bool width, bool height) {
        fitWidth_ = width;
        fitHeight_ = height;
    }

    int layoutOrder() const override { return 0; }
    bool layoutEnabled() const override { return enabled() && !destroyQueued(); }
    void applyLayout() override;
    LayoutController* asLayoutController() override { return this; }

private:
    bool fitWidth_ = false;
    bool fitHeight_ = true;
};

} // namespace engine
