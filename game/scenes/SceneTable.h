#pragma once
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"

namespace game {

/// One scene of the game: its name, how it is built, and the dialog templates it holds (names
/// of inactive template objects in it that a PopupOpener copies).
struct SceneEntry {
    std::string name;
    engine::SceneManager::Builder build;
    std::vector<std::string> dialogs;
};

/// The one list of the game's scenes. Adding a scene with its dialogs is one entry in
/// SceneTable.cpp; the program registers the table once and a plain start opens startScene().
class SceneTable {
public:
    /// Every scene, in the order --help lists them (made on first use; a board picture that
    /// fails to load is reported once and its scene left out).
    static const std::vector<SceneEntry>& entries();
    /// The scene a start without --scene opens.
    static const std::string& startScene();
    /// Registers every entry with the scene manager.
    static void registerAll();
    /// The entry of a name (without regard to case), or null.
    static const SceneEntry* find(std::string_view name);
    /// The --help listing: one line a scene, the start scene and the dialogs marked.
    static std::string listing();
};

} // namespace game
