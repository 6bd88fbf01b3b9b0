/*
 * Reads the number out of a tile's name with one strict parse.
 */
#include "game/board/TileNumber.h"

#include <charconv>

namespace game {

int TileNumber::parse(std::string_view name) {
    if (name.empty() || name.front() < '0' || name.front() > '9') return 0;
    int out = 0;
    auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), out);
    // "12a" leaves ptr short of the end and overflow sets ec, so both give 0.
    if (ec != std::errc() || ptr != name.data() + name.size() || out < 1) return 0;
    return out;
}

} // namespace game
