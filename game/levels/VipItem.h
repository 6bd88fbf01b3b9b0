#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tasks/Task.h"

namespace game {

/// A bonus level's tile on the level select. It is locked exactly while its video icon is
/// shown: a press then asks for a reward video that opens it (the level select receives the
/// reward and hides the icon); otherwise a press loads the bonus board behind the progress
/// display.
class VipItem : public engine::Behaviour {
    GM_COMPONENT(VipItem)
public:
    /// The bonus level number (1 to PictureLibrary::kBonusLevels); set by Init.
    int LevelId = 0;
    /// The object that carries the tile's button (scene data).
    engine::Ref<engine::GameObject> levelItem;
    /// The video icon of a locked tile (scene data); its shown flag is the lock state.
    engine::Ref<engine::GameObject> ad_video_icon;

    /// Sets the number and shows the video icon when `isLock`; the button stays pressable.
    void Init(int id, bool isLock);
    /// The click handler: the click sound, then the reward request (locked) or the board
    /// "Vip" + id behind the progress display (open).
    void OnClick();
    /// The scene loading task of a bonus tile: waits 0.3 s, loads `sceneName`, shows the
    /// progress on `ProgressBar` and writes each frame's percentage to the log.
    engine::Task loadSceneAsync(std::string sceneName, engine::GameObject* ProgressBar);

    const engine::MethodTable& methods() const override;

protected:
    /// Registers OnClick on the button of `levelItem`, before the tile can be pressed.
    void awake() override;
};

} // namespace game
