/*
 * Builds RGBA images in memory from formulas, so that import code can be fed pictures without any
 * files. Each maker starts from an opaque white image, works out a colour for each pixel from its
 * position, and writes it through one shared function that turns floats into bytes. The results
 * depend on the arguments alone; the noise field draws its random numbers from a seed.
 */
#pragma once
// Generated photos for the import tests and benchmark: a colour gradient, a face-like test
// pattern (skin, eyes, mouth, hair on a sky) and a photo-like noise field.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/ui/ImageFile.h"

namespace import_test {

inline engine::ImageFile blank(int w, int h) {
    engine::ImageFile img;
    img.width = w;
    img.height = h;
    // Four bytes per pixel. The sides are widened before multiplying, so a large image does not
    // overflow int.
    img.rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 255);
    return img;
}

inline void put(engine::ImageFile& img, int x, int y, float r, float g, float b, float a = 1.0f) {
    std::uint8_t* p =
        img.rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4;
    p[0] = static_cast<std::uint8_t>(std::clamp(r, 0.0f, 1.0f) * 255.0f + 0.5f);
    p[1] = static_cast<std::uint8_t>(std::clamp(g, 0.0f, 1.0f) * 255.0f + 0.5f);
    p[2] = static_cast<std::uint8_t>(std::clamp(b, 0.0f, 1.0f) * 255.0f + 0.5f);
    p[3] = static_cast<std::uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f);
}

/// Hue across, light to dark down.
inline engine::ImageFile gradient(int w, int h) {
    engine::ImageFile img = blank(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float hue = 6.0f * static_cast<float>(x) / static_cast<float>(w);
            const float v = 1.0f - 0.7f * static_cast<float>(y) / static_cast<float>(h);
            // One colour channel, from its distance to 3 on a hue circle of length 6. At hue 0 the
            // offsets 0, 4, 2 give 1, 0, 0, which is red; at hue 3 they give 0, 1, 1, cyan.
            auto ch = [&](float off) {
                return v * std::clamp(std::abs(std::fmod(hue + off, 6.0f) - 3.0f) - 1.0f, 0.0f, 1.0f);
            };
            put(img, x, y, ch(0), ch(4), ch(2));
        }
    return img;
}

/// Where the face's parts lie, as fractions of the image.
struct FaceLayout {
    float cx = 0.5f, cy = 0.55f, rx = 0.28f, ry = 0.36f; // the face
    // eyeR is a fraction of the shorter side; the other values are fractions of the width or
    // height.
    float eyeY = 0.46f, eyeDx = 0.1f, eyeR = 0.045f; // the eyes
    float mouthY = 0.72f, mouthRx = 0.11f, mouthRy = 0.04f; // the mouth
};

/// A face on a sky: skin, dark hair on top, two dark eyes, a red mouth.
inline engine::ImageFile face(int w, int h, FaceLayout f = {}) {
    engine::ImageFile img = blank(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The parts are painted in order and a later one wins: sky, skin, hair, eyes, mouth.
            const float u = static_cast<float>(x) / static_cast<float>(w),
                        v = static_cast<float>(y) / static_cast<float>(h);
            float r = 0.55f + 0.2f * v, g = 0.75f + 0.1f * v, b = 0.95f; // sky
            const float fx = (u - f.cx) / f.rx, fy = (v - f.cy) / f.ry;
            if (fx * fx + fy * fy < 1.0f) {
                const float shade = 0.92f + 0.08f * fx;
                r = 0.96f * shade, g = 0.78f * shade, b = 0.62f * shade; // skin
                // With the default layout the hair ends at 0.55 - 0.6 * 0.36 = 0.334 of the
                // height.
                if (v < f.cy - 0.6f * f.ry) r = 0.30f, g = 0.18f, b = 0.10f; // hair
            }
            for (float side : {-1.0f, 1.0f}) {
                // Measured in pixels, so the eyes stay round when the image is not square.
                const float ex = (u - (f.cx + side * f.eyeDx)) * static_cast<float>(w),
                            ey = (v - f.eyeY) * static_cast<float>(h);
                const float er = f.eyeR * static_cast<float>(std::min(w, h));
                if (ex * ex + ey * ey < er * er) r = 0.1f, g = 0.08f, b = 0.12f;
            }
            const float mx = (u - f.cx) / f.mouthRx, my = (v - f.mouthY) / f.mouthRy;
            if (mx * mx + my * my < 1.0f) r = 0.78f, g = 0.16f, b = 0.2f;
            put(img, x, y, r, g, b);
        }
    return img;
}

/// Smooth colour noise at a few scales, like a busy photo.
inline engine::ImageFile noise(int w, int h, unsigned seed = 1) {
    std::mt19937 random(seed);
    // Nine points per side make eight cells.
    constexpr int kGrid = 9;
    float lattice[3][kGrid][kGrid];
    for (auto& plane : lattice)
        for (auto& row : plane)
            for (float& v : row) v = std::uniform_real_distribution<float>(0, 1)(random);
    engine::ImageFile img = blank(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float c[3];
            for (int k = 0; k < 3; ++k) {
                float sum = 0, amp = 0.6f;
                for (int octave = 1; octave <= 3; ++octave, amp *= 0.5f) {
                    // Wraps at 8, so ix is at most 7 and ix + 1 stays inside the lattice. With w =
                    // 80, x = 50 and octave 2, 100 * 8 / 80 = 10 wraps to 2.
                    const float gx = std::fmod(
                        static_cast<float>(x) * (kGrid - 1) * static_cast<float>(octave) / static_cast<float>(w),
                        kGrid - 1.0f);
                    const float gy = std::fmod(
                        static_cast<float>(y) * (kGrid - 1) * static_cast<float>(octave) / static_cast<float>(h),
                        kGrid - 1.0f);
                    const int ix = static_cast<int>(gx), iy = static_cast<int>(gy);
                    const float tx = gx - static_cast<float>(ix), ty = gy - static_cast<float>(iy);
                    const float a = lattice[k][iy][ix] * (1 - tx) + lattice[k][iy][ix + 1] * tx;
                    const float b = lattice[k][iy + 1][ix] * (1 - tx) + lattice[k][iy + 1][ix + 1] * tx;
                    // The weights 0.6, 0.3 and 0.15 add up to 1.05; put clamps what passes 1.
                    sum += amp * (a * (1 - ty) + b * ty);
                }
                c[k] = sum;
            }
            // One value shared by the three channels, so the grain changes brightness rather than
            // colour.
            const float grain = std::uniform_real_distribution<float>(-0.03f, 0.03f)(random);
            put(img, x, y, c[0] + grain, c[1] + grain, c[2] + grain);
        }
    return img;
}

} // namespace import_test
