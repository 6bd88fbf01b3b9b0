#pragma once
#include "engine/ui/LayoutGroup.h"

namespace engine {

/// Children in a row (horizontal) or a column (vertical, top to bottom) with spacing. Each
/// axis may control the children's size (set it to their preferred size) and force them to
/// expand (share the free room; across the line: fill it).
class LinearLayoutGroup : public LayoutGroup {
public:
    float spacing() const { return spacing_; }
    void setSpacing(float s) { spacing_ = s; }
    void setChildControlSize(bool width, bool height) {
        controlWidth_ = width;
        controlHeight_ = height;
    }
    void setChildForceExpand(bool width, bool height) {
        expandWidth_ = width;
        expandHeight_ = height;
    }

    void applyLayout() override;
    bool layoutPreferredSize(glm::vec2& size) override;

protected:
    explicit LinearLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    /// The children's sizes in the layout being made (kept for its storage).
    std::vector<glm::vec2> sizes_;
    bool vertical_;
    float spacing_ = 0;
    bool controlWidth_ = false;
    bool controlHeight_ = false;
    bool expandWidth_ = false;
    bool expandHeight_ = false;
};

} // namespace engine
