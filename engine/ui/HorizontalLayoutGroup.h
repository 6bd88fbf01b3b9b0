#pragma once
#include "engine/ui/LinearLayoutGroup.h"

namespace engine {

/// Places the object's children in a row, left to right.
class HorizontalLayoutGroup final : public LinearLayoutGroup {
    GM_COMPONENT(HorizontalLayoutGroup)
public:
    HorizontalLayoutGroup() : LinearLayoutGroup(false) {}
};

} // namespace engine
