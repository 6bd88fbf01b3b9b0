#include "engine/ui/ShapeTextures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace engine {

namespace {

std::unique_ptr<Texture> makeDisc(int radius, bool soft) {
    // One texel of margin so the edge ramp is not cut by the border.
    const int size = 2 * radius + 2;
    auto tex = std::make_unique<Texture>(size, size, Texture::Format::Alpha8);
    const float c = size * 0.5f;
    const float r = static_cast<float>(radius);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = x + 0.5f - c, dy = y + 0.5f - c;
            float d = std::sqrt(dx * dx + dy * dy);
            float a;
            if (soft) {
                float t = std::clamp(d / r, 0.0f, 1.0f);
                float s = 1.0f - t;
                a = s * s * (3.0f - 2.0f * s);
            } else {
                a = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
            }
            tex->data()[y * size + x] = static_cast<uint8_t>(std::lround(a * 255.0f));
        }
    tex->smooth = true;
    tex->markChanged();
    return tex;
}

} // namespace

const Texture& ShapeTextures::disc(float radiusPixels) {
    static const std::array<int, 4> radii{8, 16, 32, 64};
    static std::array<std::unique_ptr<Texture>, 4> discs;
    size_t i = 0;
    while (i + 1 < radii.size() && static_cast<float>(radii[i]) < radiusPixels) ++i;
    if (!discs[i]) discs[i] = makeDisc(radii[i], false);
    return *discs[i];
}

const Texture& ShapeTextures::softDisc() {
    static std::unique_ptr<Texture> tex = makeDisc(32, true);
    return *tex;
}

} // namespace engine
