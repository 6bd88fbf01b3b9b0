#pragma once
#include "engine/core/SceneBuild.h"

namespace engine {
class Scene;
}

namespace game {

/// The level select "Level": the "new" tab with the bonus tiles and the "all" tab with the 30
/// free tiles, each a scrolling grid, the unlock button, the back button and the progress
/// display that a tile press shows. `Level` sits on the main camera.
engine::SceneBuild buildLevelScene(engine::Scene& scene);

} // namespace game
