#pragma once
#include <string_view>

namespace game {

/// A tile's colour number, which the board keeps as the tile object's name ("1" to "N").
class TileNumber {
public:
    /// The number a tile name stands for; 0 for anything that is not a plain positive decimal
    /// (the background tiles, an object of another kind).
    static int parse(std::string_view name);
};

} // namespace game
