#pragma once
#include "engine/core/Behaviour.h"
#include "engine/ui/UiPart.h"

namespace engine {

/// Clips the drawing of everything under its object to its rectangle (scroll views'
/// viewports); presses outside it do not reach the clipped widgets.
class RectMask final : public Behaviour, public UiPart {
    GM_COMPONENT(RectMask)
public:
    RectMask* asRectMask() override { return this; }
};

} // namespace engine
