/*
 * Paints a board's finished picture into a small texture, one square block of pixels per cell, and
 * hands it out as a sprite. The lookup by scene name resolves the name in the picture library,
 * then the file is loaded and drawn on the first request and taken from a shared cache after that.
 * Drawing itself never touches the cache, so a direct draw gives a new texture each time. The
 * cache has no lock, which is why calls must stay on one thread.
 */
#include "game/picture/PictureThumbnails.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>

#include "engine/core/Log.h"
#include "game/picture/Picture.h"
#include "game/picture/PictureLibrary.h"

namespace game {

namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

// The board's paper tones (the "white" and "emptyboard" tiles).
constexpr Rgb kWhite{240, 237, 232};
constexpr Rgb kEmpty{204, 199, 194};

// The clamp matters for the lit pixel: 240 * 1.12 is 268.8, which does not fit a byte and becomes
// 255.
std::uint8_t scaled(std::uint8_t v, float f) { return static_cast<std::uint8_t>(std::clamp(v * f, 0.0f, 255.0f)); }

std::map<std::string, engine::SpritePtr, std::less<>>& cache() {
    static std::map<std::string, engine::SpritePtr, std::less<>> c;
    return c;
}

} // namespace

int PictureThumbnails::cellPixels(const Picture& picture) {
    const int longest = std::max({picture.width(), picture.height(), 1});
    // Whole-number division rounds down: a longest side of 100 gives 5, held to 4; 200 gives 2;
    // 600 gives 0, raised to 1, so that texture is 600 pixels long. The 1 in the max above keeps
    // an empty picture from dividing by zero.
    return std::clamp(kMaxSide / longest, 1, kCellPixels);
}

engine::SpritePtr PictureThumbnails::draw(const Picture& picture, std::string name) {
    const int k = cellPixels(picture);
    const bool seams = k > 2; // a seam on cells of one or two pixels would only darken them
    const int w = picture.width() * k, h = picture.height() * k;
    auto texture = std::make_shared<engine::Texture>(w, h, engine::Texture::Format::Rgba8);
    std::uint8_t* px = texture->data();
    for (int row = 0; row < picture.height(); ++row) {
        for (int col = 0; col < picture.width(); ++col) {
            const Picture::Cell& cell = picture.cell(col, row);
            Rgb face = kWhite;
            if (cell.isColour()) {
                const Picture::Colour& c = picture.colour(cell.colour);
                face = {c.r, c.g, c.b};
            } else if (cell.kind == Picture::Cell::Kind::EmptyBoard) {
                face = kEmpty;
            }
            // A lit top-left pixel, the face, and a darker seam along the right and bottom.
            for (int y = 0; y < k; ++y) {
                std::uint8_t* line =
                    px + (static_cast<size_t>(row * k + y) * static_cast<size_t>(w) + static_cast<size_t>(col * k)) * 4;
                for (int x = 0; x < k; ++x) {
                    float f = 1.0f;
                    if (seams && (x == k - 1 || y == k - 1)) f = 0.78f;
                    else if (seams && x == 0 && y == 0) f = 1.12f;
                    line[x * 4 + 0] = scaled(face.r, f);
                    line[x * 4 + 1] = scaled(face.g, f);
                    line[x * 4 + 2] = scaled(face.b, f);
                    line[x * 4 + 3] = 255;
                }
            }
        }
    }
    texture->markChanged();
    return std::make_shared<engine::Sprite>(std::move(name), std::move(texture));
}

engine::SpritePtr PictureThumbnails::finished(std::string_view sceneName) {
    auto entry = PictureLibrary::find(sceneName);
    if (!entry) {
        engine::Log::warning("no picture belongs to the scene name \"" + std::string(sceneName) + "\"");
        return nullptr;
    }
    auto& c = cache();
    // Keyed by the library's own name, not the one asked for, so different spellings of one scene
    // share a texture.
    if (auto it = c.find(entry->name); it != c.end()) return it->second;
    PictureResult loaded = Picture::load(entry->path);
    engine::SpritePtr sprite;
    if (loaded) sprite = draw(*loaded.picture, entry->name);
    else engine::Log::error("picture " + loaded.error.text() + "; its tile shows no picture");
    // A failed load is stored as null too, so later requests return null at once without reading
    // the file or logging again.
    c.emplace(entry->name, sprite);
    return sprite;
}

void PictureThumbnails::clearCache() { cache().clear(); }

} // namespace game
