#include "engine/core/MethodTable.h"

#include "engine/core/FloatText.h"

#include <charconv>

namespace engine {

MethodTable::MethodTable(const MethodTable& base, std::initializer_list<MethodEntry> entries) : entries_(entries) {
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

float methodArgFloat(const std::string& arg) {
    float v = 0;
    FloatText::parse(arg, v);
    return v;
}

bool methodArgBool(const std::string& arg) { return arg == "1" || arg == "true"; }

int methodArgInt(const std::string& arg) {
    int v = 0;
    std::from_chars(arg.data(), arg.data() + arg.size(), v);
    return v;
}

} // namespace engine
