#pragma once
#include <memory>
#include <glm/vec3.hpp>
#include <string>

#include "engine/core/SceneBuild.h"
#include "game/board/BoardGrid.h"

namespace engine {
class Scene;
}


namespace game {

class Picture;


/// Where a picture's tiles lie on its board.
BoardGrid boardGrid(const Picture& picture);

/// Where the pen starts: over the tile nearest the picture's middle (never over a seam).
glm::vec3 boardPenStart(const Picture& picture);

/// Builds a board scene from a picture, in slices (for loading in the background). The
/// picture must outlive the build; the board's win card keeps a copy of it.
engine::SceneBuild buildBoardScene(engine::Scene& scene, const Picture& picture);
/// As above, for a shared picture: the build and the win card keep it, with no copy.
engine::SceneBuild buildBoardScene(engine::Scene& scene, std::shared_ptr<const Picture> picture);

} // namespace game
