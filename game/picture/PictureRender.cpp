#include "game/picture/PictureRender.h"

#include <algorithm>
#include <cmath>
#include <stb_image_write.h>

#include "game/picture/Picture.h"

namespace game {

namespace {

struct Rgb {
    float r, g, b;
};

Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

Rgb scaled(Rgb c, float k) { return {c.r * k, c.g * k, c.b * k}; }

constexpr Rgb kWhiteCell{240, 237, 232};
constexpr Rgb kEmptyCell{204, 199, 194};
constexpr Rgb kWhite{255, 255, 255};

/// The colour of one pixel of a gem cell; (x, y) in cell units from the cell's centre, y down.
Rgb gemPixel(Rgb colour, float x, float y) {
    constexpr float kPi = 3.14159265f;
    // The tile: a pale version of the colour with a faint bevel at its edges.
    const float edge = std::max(std::fabs(x), std::fabs(y));
    Rgb tile = mix(colour, kWhite, 0.72f);
    if (edge > 0.44f) tile = scaled(tile, 0.9f);
    const float r = std::sqrt(x * x + y * y);
    constexpr float kRadius = 0.42f;
    if (r > kRadius + 0.03f) return tile;
    // A soft shadow ring under the gem.
    if (r > kRadius) return scaled(tile, 0.78f);
    // The table (the flat top) shows the colour as it is; eight facets around it catch the
    // light from the upper left more or less.
    constexpr float kTable = 0.22f;
    Rgb c = colour;
    if (r > kTable) {
        const float angle = std::atan2(y, x);
        const int facet = static_cast<int>(std::floor((angle + kPi) / (kPi / 4.0f))) & 7;
        const float mid = -kPi + (static_cast<float>(facet) + 0.5f) * (kPi / 4.0f);
        // Light comes from the upper left: direction (-1, -1).
        const float light = (-std::cos(mid) - std::sin(mid)) * 0.7071f;
        c = light > 0 ? mix(colour, kWhite, 0.35f * light) : scaled(colour, 1.0f + 0.35f * light);
        // A dark line between facets and at the girdle.
        const float along = std::fmod(angle + kPi, kPi / 4.0f);
        if (along < 0.06f / r || r > kRadius - 0.035f) c = scaled(c, 0.8f);
    }
    // A glint at the upper left of the table.
    const float hx = x + 0.12f, hy = y + 0.12f;
    if (hx * hx + hy * hy < 0.06f * 0.06f) c = mix(c, kWhite, 0.85f);
    return c;
}

std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

} // namespace

int PictureRender::cellSize(const Picture& picture, int cellPx) {
    const int side = std::max(picture.width(), picture.height());
    if (cellPx <= 0) cellPx = std::clamp(kTargetSide / side, kMinCell, kMaxCell);
    return std::max(4, std::min(cellPx, kMaxSide / side));
}

PictureRender::Image PictureRender::render(const Picture& picture, int cellPx) {
    const int cell = cellSize(picture, cellPx);
    Image img;
    img.width = picture.width() * cell;
    img.height = picture.height() * cell;
    img.rgba.assign(static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4, 255);
    // One drawn cell per colour: every cell of a colour looks the same.
    std::vector<std::vector<std::uint8_t>> stamps(static_cast<size_t>(picture.colourCount()) + 2);
    auto stampOf = [&](const Picture::Cell& c) -> const std::vector<std::uint8_t>& {
        const size_t slot = c.isColour() ? static_cast<size_t>(c.colour - 1)
                                         : static_cast<size_t>(picture.colourCount()) +
                                               (c.kind == Picture::Cell::Kind::White ? 0u : 1u);
        std::vector<std::uint8_t>& s = stamps[slot];
        if (!s.empty()) return s;
        s.resize(static_cast<size_t>(cell * cell) * 4);
        Rgb colour = kWhiteCell;
        if (c.kind == Picture::Cell::Kind::EmptyBoard) colour = kEmptyCell;
        if (c.isColour()) {
            const Picture::Colour& p = picture.colour(c.colour);
            colour = {static_cast<float>(p.r), static_cast<float>(p.g), static_cast<float>(p.b)};
        }
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) {
                // Four samples a pixel keep the gem's edges smooth.
                Rgb sum{0, 0, 0};
                for (int sy = 0; sy < 2; ++sy)
                    for (int sx = 0; sx < 2; ++sx) {
                        const float u =
                            (static_cast<float>(x) + 0.25f + 0.5f * static_cast<float>(sx)) / static_cast<float>(cell) -
                            0.5f;
                        const float v =
                            (static_cast<float>(y) + 0.25f + 0.5f * static_cast<float>(sy)) / static_cast<float>(cell) -
                            0.5f;
                        const Rgb p = c.isColour() ? gemPixel(colour, u, v) : colour;
                        sum = {sum.r + p.r, sum.g + p.g, sum.b + p.b};
                    }
                std::uint8_t* px = &s[static_cast<size_t>(y * cell + x) * 4];
                px[0] = byte(sum.r / 4);
                px[1] = byte(sum.g / 4);
                px[2] = byte(sum.b / 4);
                px[3] = 255;
            }
        return s;
    };
    for (int row = 0; row < picture.height(); ++row)
        for (int col = 0; col < picture.width(); ++col) {
            const std::vector<std::uint8_t>& s = stampOf(picture.cell(col, row));
            for (int y = 0; y < cell; ++y) {
                const size_t dst = (static_cast<size_t>(row * cell + y) * static_cast<size_t>(img.width) +
                                    static_cast<size_t>(col * cell)) *
                                   4;
                std::copy_n(&s[static_cast<size_t>(y * cell) * 4], static_cast<size_t>(cell) * 4, &img.rgba[dst]);
            }
        }
    return img;
}

std::vector<std::uint8_t> PictureRender::encodePng(const Image& image) {
    std::vector<std::uint8_t> out;
    if (image.width <= 0 || image.height <= 0) return out;
    if (!stbi_write_png_to_func(appendBytes, &out, image.width, image.height, 4, image.rgba.data(), image.width * 4))
        out.clear();
    return out;
}

} // namespace game
