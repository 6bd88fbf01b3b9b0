/*
 * Draws the UI's rounded-corner and shadow masks into one Alpha8 texture and hands out references
 * to their places on it. theSheet() does all the drawing at the first request and keeps the result
 * until the process ends; disc() and softDisc() then pick an entry from it. Entries are stored in
 * the order of kRadii, which disc() relies on when it searches by size.
 */
#include "engine/ui/ShapeTextures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <memory>

namespace engine {

namespace {

// Must stay ascending, because disc() stops at the first radius that is large enough.
constexpr std::array<int, 4> kRadii{8, 16, 32, 64};
constexpr int kSoftRadius = 32;

struct Sheet {
    std::unique_ptr<Texture> texture;
    std::array<ShapeTextures::Disc, 4> discs;
    ShapeTextures::Disc soft;
};

// Draws a disc of `radius` texels into the square of side 2 * radius + 2 at (x0, y0); one
// texel of margin keeps the edge ramp whole.
void drawDisc(Texture& t, int x0, int y0, int radius, bool soft) {
    const int size = 2 * radius + 2;
    const float c = size * 0.5f;
    const float r = static_cast<float>(radius);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = x + 0.5f - c, dy = y + 0.5f - c;
            float d = std::sqrt(dx * dx + dy * dy);
            float a;
            if (soft) {
                float s = 1.0f - std::clamp(d / r, 0.0f, 1.0f);
                // Smoothstep over the distance: 1 at the centre, 0.5 at half the radius (0.25 *
                // 2), 0 from the radius outwards.
                a = s * s * (3.0f - 2.0f * s);
            } else {
                // The ramp is one texel wide and centred on the radius: for radius 8, coverage is
                // 1 at d = 7.5, 0.5 at 8 and 0 at 8.5.
                a = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
            }
            t.data()[static_cast<size_t>(y0 + y) * static_cast<size_t>(t.width()) + static_cast<size_t>(x0 + x)] =
                static_cast<uint8_t>(std::lround(a * 255.0f));
        }
}

const Sheet& theSheet() {
    static const Sheet sheet = [] {
        // The big disc on the left, the others beside it in two columns, a texel apart.
        Sheet s;
        struct Place {
            int radius;
            bool soft;
            int x, y;
        };
        const Place places[] = {
            {64, false, 1, 1}, // 130 x 130
            {32, false, 132, 1}, // 66 x 66
            {kSoftRadius, true, 132, 68},
            {16, false, 199, 1}, // 34 x 34
            {8, false, 199, 36}, // 18 x 18
        };
        const int width = 256, height = 136;
        s.texture = std::make_unique<Texture>(width, height, Texture::Format::Alpha8);
        // drawDisc writes only inside its own squares, so this fill is what clears the gaps
        // between them.
        std::fill(s.texture->data(), s.texture->data() + width * height, uint8_t{0});
        for (const Place& p : places) {
            drawDisc(*s.texture, p.x, p.y, p.radius, p.soft);
            const int size = 2 * p.radius + 2;
            ShapeTextures::Disc d;
            // Stays valid when the Sheet is moved out, since moving the unique_ptr leaves the
            // Texture where it is.
            d.texture = s.texture.get();
            // (0, 0) of a whole texture is its first texel, (1, 1) past its last.
            d.uv0 = {static_cast<float>(p.x) / width, static_cast<float>(p.y) / height};
            d.uv1 = {static_cast<float>(p.x + size) / width, static_cast<float>(p.y + size) / height};
            d.radiusTexels = static_cast<float>(p.radius);
            if (p.soft) {
                s.soft = d;
            } else {
                // Every hard disc in `places` needs its radius in kRadii: 64 gives index 3, a
                // radius not listed would give 4, past the end of `discs`.
                const auto at = std::find(kRadii.begin(), kRadii.end(), p.radius) - kRadii.begin();
                s.discs[static_cast<size_t>(at)] = d;
            }
        }
        s.texture->smooth = true;
        s.texture->markChanged();
        return s;
    }();
    return sheet;
}

} // namespace

const ShapeTextures::Disc& ShapeTextures::disc(float radiusPixels) {
    // 20 skips 8 and 16 and takes 32; 100 runs out of larger radii and takes 64.
    size_t i = 0;
    while (i + 1 < kRadii.size() && static_cast<float>(kRadii[i]) < radiusPixels) ++i;
    return theSheet().discs[i];
}

const ShapeTextures::Disc& ShapeTextures::softDisc() { return theSheet().soft; }

} // namespace engine
