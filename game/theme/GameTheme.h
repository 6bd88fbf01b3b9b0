#pragma once
#include "engine/ui/UiTheme.h"

namespace game {

/// The look of every screen of the game: warm, candy-like and soft.
class GameTheme {
public:
    static const engine::UiTheme& get();
    /// Makes it the theme of every widget built from now on.
    static void install();
};

} // namespace game
