#pragma once
#include <glm/vec2.hpp>

#include "engine/render/Texture.h"

namespace engine {

/// Coverage masks the UI draws rounded shapes with: anti-aliased discs at a few radii, cut
/// into nine slices around the corners, and a soft disc for shadows. All of them share one
/// Alpha8 sheet, so a screen of rounded cards, outlines and shadows binds one texture for
/// them (the software renderer samples every texture a draw binds, for every pixel). Made
/// once per process on first use. Main thread only.
class ShapeTextures {
public:
    /// A disc's place on the sheet: the texture coordinates of its square's corners (where a
    /// whole texture has (0, 0) and (1, 1)) and its radius in texels. Each square has a texel
    /// of margin and the sheet a texel of empty space between squares, so filtering at a
    /// square's edge reads nothing of its neighbours.
    struct Disc {
        const Texture* texture = nullptr;
        glm::vec2 uv0{0.0f};
        glm::vec2 uv1{1.0f};
        float radiusTexels = 0.0f;
        /// The sheet coordinate of (u, v) in [0, 1] within the square.
        glm::vec2 at(float u, float v) const { return uv0 + (uv1 - uv0) * glm::vec2(u, v); }
    };

    /// A disc whose radius in texels is at least `radiusPixels` (up to 64), so a corner of
    /// that many window pixels is drawn at most two times magnified.
    static const Disc& disc(float radiusPixels);
    /// A disc whose coverage falls smoothly from its centre to its edge.
    static const Disc& softDisc();
};

} // namespace engine
