#pragma once
#include "engine/core/Behaviour.h"
#include "engine/ui/UiPart.h"

namespace engine {

/// Tells layout groups the size an object would like (a negative value: no preference) or
/// that they should leave it where it is.
class LayoutElement final : public Behaviour, public UiPart {
    GM_COMPONENT(LayoutElement)
public:
    LayoutElement() = default;
    LayoutElement(float preferredWidth, float preferredHeight) : width_(preferredWidth), height_(preferredHeight) {}

    float preferredWidth() const { return width_; }
    float preferredHeight() const { return height_; }
    void setPreferredWidth(float w) { width_ = w; }
    void setPreferredHeight(float h) { height_ = h; }
    /// Layout groups skip the object.
    bool ignoreLayout() const { return ignore_; }
    void setIgnoreLayout(bool on) { ignore_ = on; }

    LayoutElement* asLayoutElement() override { return this; }

private:
    float width_ = -1;
    float height_ = -1;
    bool ignore_ = false;
};

} // namespace engine
