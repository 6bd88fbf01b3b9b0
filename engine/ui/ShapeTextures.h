#pragma once
#include "engine/render/Texture.h"

namespace engine {

/// Coverage masks (Alpha8) the UI draws rounded shapes with: anti-aliased discs at a few
/// radii, cut into nine slices around the corners, and a soft disc for shadows. Made once
/// per process on first use. Main thread only.
class ShapeTextures {
public:
    /// A disc whose radius in texels is at least `radiusPixels` (up to 64), so a corner of
    /// that many window pixels is drawn at most two times magnified.
    static const Texture& disc(float radiusPixels);
    /// A disc whose coverage falls smoothly from its centre to its edge.
    static const Texture& softDisc();
};

} // namespace engine
