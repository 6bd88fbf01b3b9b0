#pragma once
#include "engine/ui/LinearLayoutGroup.h"

namespace engine {

/// Places the object's children in a column, top to bottom.
class VerticalLayoutGroup final : public LinearLayoutGroup {
    GM_COMPONENT(VerticalLayoutGroup)
public:
    VerticalLayoutGroup() : LinearLayoutGroup(true) {}
};

} // namespace engine
