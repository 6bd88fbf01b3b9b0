#pragma once
#include <glm/vec4.hpp>

#include "engine/render/Mesh.h"

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace game {

/// The shapes of a board scene and the sizes that tie them together, for tiles 0.25 units
/// apart; a board of another pitch scales the tiles, the pen and its tip alike.
///
/// A tile is turned upside down (180 degrees about X) so that its local -Y points up: a gem
/// set into it at local (0, -2, 0) then sits on its face. The tile mesh is drawn for that
/// pose: its bevelled face lies at local y = -kTileFaceLocal, facing local -Y.
class BoardArt {
public:
    /// Tile size across (the pitch minus a small gap) and the tile's local Y scale.
    static constexpr float kTileWidth = 0.23f;
    static constexpr float kTileScaleY = 0.05f;
    /// The face and the base of the tile mesh in tile-local Y (face up in the world).
    static constexpr float kTileFaceLocal = 1.6f;
    static constexpr float kTileThicknessLocal = 0.92f;
    /// World size of a gem across, and the pen's and the tip's scales that give it.
    static constexpr float kGemWidth = 0.2f;
    static constexpr float kPenScale = 0.4f;
    /// The pen's height above the board: the held gem hovers over the tiles and touches a
    /// tile's face at the low point of the tip's bob.
    static constexpr float kPenHeight = 0.933f;

    /// The tip's local scale under the pen (the held gem's 3.83 scale makes it kGemWidth).
    static float tipScale();
    /// The tile mesh for the upside-down pose (shared by every tile).
    static engine::MeshPtr tileMesh();
    /// The world height of a tile's face above the tile's origin.
    static float tileFaceHeight() { return kTileFaceLocal * kTileScaleY; }

    /// Gives the pen its look: a pencil standing over the tip (children of `pen`, after the tip).
    static void addPenModel(engine::GameObject& pen);

    /// The aim marker's look under `aim`: a flat ring "ring" (its colour set per frame) on a
    /// dark rim "rim", one unit across, lying on the plane y = 0 facing up.
    static void addAimRing(engine::GameObject& aim);

    /// A backing slab under a picture spanning these world bounds (no collider), for tiles
    /// drawn at `scale` times their size.
    static void addBacking(engine::Transform& parent, float minX, float maxX, float minZ, float maxZ,
                           float scale = 1.0f);

    /// Colour of a picture colour as linear RGBA.
    static glm::vec4 rgb(int r, int g, int b);
};

} // namespace game
