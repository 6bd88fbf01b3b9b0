#include "engine/core/MethodTable.h"

namespace engine {

MethodTable::MethodTable(const MethodTable& base, std::initializer_list<MethodEntry> entries)
    : entries_(entries) {
    for (const auto& e : base.entries_)
        if (!find(e.name)) entries_.push_back(e);
}

const MethodEntry* MethodTable::find(std::string_view name) const {
    for (const auto& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

const MethodTable& MethodTable::none() {
    static const MethodTable empty;
    return empty;
}

} // namespace engine
