/*
 * Builds, reads and changes flag lists kept as comma-joined text. Reading splits the text into
 * entries, while opening a flag edits its one character in place.
 */
#include "game/state/FlagList.h"

#include <stdexcept>

#include "engine/platform/Prefs.h"
#include "game/state/Tool.h"

namespace game {

std::string FlagList::make(int count, char flag) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (i > 0) out += ',';
        out += flag;
    }
    return out;
}

bool FlagList::isOpen(std::string_view value, int k) {
    auto entries = Tool::string2List(value, ",");
    return k >= 0 && static_cast<size_t>(k) < entries.size() && entries[static_cast<size_t>(k)] == "1";
}

void FlagList::set(std::string_view key, int k, std::string_view writerDefault) {
    std::string value = engine::Prefs::getString(key, writerDefault);
    // For "1,0,0", size 5, k = 2 gives index 4 and passes; k = 3 gives 6 and throws.
    if (k < 0 || 2 * static_cast<size_t>(k) >= value.size())
        throw std::out_of_range("flag " + std::to_string(k) + " lies beyond the stored list \"" + value + "\" of " +
                                std::string(key));
    char& c = value[2 * static_cast<size_t>(k)];
    // An already open flag stays as it is, yet the list is still written and saved.
    if (c == '0') c = '1';
    engine::Prefs::setString(key, value);
    engine::Prefs::save();
}

} // namespace game
