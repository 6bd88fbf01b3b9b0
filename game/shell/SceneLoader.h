#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tasks/Task.h"

namespace engine {
class Animator;
class Text;
} // namespace engine

namespace game {

/// The scene loading task that changes the scene behind a progress display: it loads the
/// next scene in the background and, once per frame until the load is done, writes the
/// percentage ("45%") into a label and plays the bar's animator state "Idle" at the load's
/// progress. Four places run it: the start-up scene and the HUD with their own label and
/// animator, the free-level and bonus-level tiles with the level select's "ProgressBar".
/// The tasks are made here and started by their owners (Component::startTask); making one
/// runs none of its steps. The starter shows the progress display; the task never shows or
/// hides it. An unknown scene name ends the task with a log line: the current scene and the
/// display stay.
class SceneLoader {
public:
    /// What the tile variants wait before the load begins, in seconds.
    static constexpr float kTileWait = 0.3f;
    /// The animator state that draws the bar (empty at normalised time 0, full at 1).
    static constexpr const char* kBarState = "Idle";

    /// The start-up scene's and the HUD's variant: begins at once and shows the progress on
    /// the owner's `label` and `bar`.
    static engine::Task load(std::string sceneName, engine::Ref<engine::Text> label, engine::Ref<engine::Animator> bar);

    /// The tiles' variant: waits kTileWait, begins the load, then takes the label of the
    /// descendant "progress_text" and the animator of the descendant "Bar" of `progressBar`
    /// (the object itself included). With `logPercent` (the bonus tile) each frame's
    /// percentage also goes to the log as a bare number.
    static engine::Task loadWithProgressBar(std::string sceneName, engine::Ref<engine::GameObject> progressBar,
                                            bool logPercent);

    /// The whole percentage of a progress from 0 to 1, cut toward zero: 0.456 gives 45.
    static int percent(float progress);
    /// The label text of a progress: the percentage followed by "%" ("45%").
    static std::string percentText(float progress);
};

} // namespace game
