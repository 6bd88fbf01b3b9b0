#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tasks/Task.h"

namespace engine {
class Text;
}

namespace game {

/// A free level's tile on the level select: locked ("?" on the locked background, presses
/// ignored), open, or open and current (the highest open level). A press of an open tile
/// shows the level select's progress display and loads the level's board behind it.
class LevelItem : public engine::Behaviour {
    GM_COMPONENT(LevelItem)
public:
    /// Label colours of the three states.
    static constexpr const char* kLockedColour = "#D36EEF";
    static constexpr const char* kCurrentColour = "#19F461";
    static constexpr const char* kOpenColour = "#FFB012";

    /// The free level number (1 to PictureLibrary::kFreeLevels); set by Init.
    int LevelId = 0;
    /// The object that carries the tile's button (scene data).
    engine::Ref<engine::GameObject> levelItem;
    /// Backgrounds of a locked, an open and the current tile (scene data).
    engine::Ref<engine::GameObject> lockBg;
    engine::Ref<engine::GameObject> unlockBg;
    engine::Ref<engine::GameObject> selectBg;
    /// The number, or "?" on a locked tile (scene data).
    engine::Ref<engine::Text> levelName;

    /// Shows the tile's state: locked, or open and current when `id` equals the stored
    /// "level". May be called again for the same tile; only the last state shows.
    void Init(int id, bool isLock);
    /// The click handler: the click sound, the progress display, then the board "Level" + id.
    void OnClick();
    /// The scene loading task of a tile: waits 0.3 s, then loads `sceneName` and shows the
    /// progress on `ProgressBar`'s "progress_text" and "Bar". Runs nothing until started.
    engine::Task loadSceneAsync(std::string sceneName, engine::GameObject* ProgressBar);

    const engine::MethodTable& methods() const override;

protected:
    /// Registers OnClick on the button of `levelItem`, before the tile can be pressed.
    void awake() override;
};

} // namespace game
