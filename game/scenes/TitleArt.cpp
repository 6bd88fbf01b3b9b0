/*
 * Paints pictures as boards of round gems, pixel by pixel, and composes the title screen's
 * background, name block and picture card as widget trees. A card asks for its sprite by scene
 * name; the sprite is loaded and painted on the first request and comes from a cache after that. A
 * picture that can't be loaded gives a null sprite, and the card then falls back to a fixed shape.
 */
#include "game/scenes/TitleArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/AppFacilities.h"
#include "engine/ui/Text.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBuilder.h"
#include "game/picture/Picture.h"
#include "game/picture/PictureLibrary.h"

namespace game {

namespace {

using engine::UiNode;
using engine::UiTone;
namespace ui = engine::ui;

// Channels run from 0 to 1, but shading may push them past 1; byte brings them back into range at
// the end.
struct Rgb {
    float r, g, b;
};

constexpr Rgb kCanvas{0.965f, 0.95f, 0.93f};

// Clamps, then rounds to nearest by adding a half: 0.5 gives 127.5 + 0.5 = 128, and 1.1 gives 255.
std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Each cell becomes a square of k by k pixels, so x / k finds the cell and x % k the place inside
// it.
engine::SpritePtr draw(const Picture& picture, const std::string& name) {
    const int k = TitleArt::kGemPixels;
    const int w = picture.width() * k, h = picture.height() * k;
    auto texture = std::make_shared<engine::Texture>(w, h, engine::Texture::Format::Rgba8);
    std::uint8_t* px = texture->data();
    const float radius = k * 0.46f;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Picture::Cell& cell = picture.cell(x / k, y / k);
            // The canvas with a faint grid where gems sit.
            Rgb c = kCanvas;
            // Offset of the pixel's centre from the cell's centre. With k = 20 it would run from
            // -9.5 to 9.5, evenly on both sides.
            const float gx = static_cast<float>(x % k) + 0.5f - k * 0.5f;
            const float gy = static_cast<float>(y % k) + 0.5f - k * 0.5f;
            // The first row and column of each cell form the grid line; a gem is blended over it
            // afterwards.
            if ((x % k == 0 || y % k == 0)) c = {0.92f, 0.9f, 0.88f};
            if (cell.isColour()) {
                const Picture::Colour& col = picture.colour(cell.colour);
                const Rgb face{col.r / 255.0f, col.g / 255.0f, col.b / 255.0f};
                const float d = std::sqrt(gx * gx + gy * gy);
                // Reaches half a pixel past the radius to leave room for the soft edge.
                if (d <= radius + 0.5f) {
                    // A faceted drill: lit towards the top-left, a bright highlight, a dark rim.
                    const float light = 1.0f + 0.22f * (-(gx + gy) / (radius * 1.41f));
                    // Coverage for a smooth outline: 1 at half a pixel inside the radius, 0.5 on
                    // it and 0 at half a pixel outside.
                    const float edge = std::clamp((radius + 0.5f - d), 0.0f, 1.0f);
                    const float rim = d > radius - 1.2f ? 0.8f : 1.0f;
                    // Light goes from about 1.22 at the top-left rim to 0.78 at the bottom-right;
                    // the rim's 0.8 makes that about 0.98 and 0.62.
                    Rgb g{face.r * light * rim, face.g * light * rim, face.b * light * rim};
                    // The highlight is centred 0.35 of the radius up and left of the middle and
                    // fades to nothing at 0.42 of the radius from there.
                    const float hx = gx + radius * 0.35f, hy = gy + radius * 0.35f;
                    const float hl = std::max(0.0f, 1.0f - std::sqrt(hx * hx + hy * hy) / (radius * 0.42f));
                    // Moves each channel up to 75% of the way to white: at the highlight's centre
                    // 0.4 becomes 0.4 + 0.6 * 0.75 = 0.85.
                    g = {g.r + (1 - g.r) * hl * 0.75f, g.g + (1 - g.g) * hl * 0.75f, g.b + (1 - g.b) * hl * 0.75f};
                    c = {c.r + (g.r - c.r) * edge, c.g + (g.g - c.g) * edge, c.b + (g.b - c.b) * edge};
                }
            }
            // Four bytes a pixel, rows without padding; the casts make the product size_t, so it
            // can't overflow int. With w = 100, x = 3 and y = 2 the offset is 203 * 4 = 812.
            std::uint8_t* p = px + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
            p[0] = byte(c.r);
            p[1] = byte(c.g);
            p[2] = byte(c.b);
            p[3] = 255;
        }
    }
    texture->markChanged();
    return std::make_shared<engine::Sprite>(name, std::move(texture));
}

} // namespace

engine::SpritePtr TitleArt::gemPicture(std::string_view sceneName) {
    // std::less<> lets find take the string_view without making a string first.
    static std::map<std::string, engine::SpritePtr, std::less<>> cache;
    if (auto it = cache.find(sceneName); it != cache.end()) return it->second;
    engine::SpritePtr sprite;
    PictureResult loaded = PictureLibrary::load(sceneName);
    if (loaded) sprite = draw(*loaded.picture, "gems:" + std::string(sceneName));
    else engine::Log::warning("title art: picture " + loaded.error.text());
    // A null sprite is stored too, so a picture that fails is tried and warned about only once.
    cache.emplace(std::string(sceneName), sprite);
    return sprite;
}

UiNode TitleArt::background(const char* name) {
    // Each bubble's radius is half its side, such as 160 for 320, which makes it a circle.
    return ui::image(name)
        .gradient({1.0f, 0.9f, 0.94f, 1}, {0.86f, 0.82f, 1.0f, 1})
        .passThrough()
        .stretch()
        .children({
            // Soft bubbles for a little sparkle.
            ui::image("glow1").color({1, 1, 1, 0.35f}).radius(160).passThrough().at({0, 1}, {60, -120}, {320, 320}),
            ui::image("glow2").color({1, 1, 1, 0.25f}).radius(120).passThrough().at({1, 1}, {-40, -420}, {240, 240}),
            ui::image("glow3")
                .color({1, 0.85f, 0.6f, 0.25f})
                .radius(200)
                .passThrough()
                .at({1, 0}, {-60, 180}, {400, 400}),
            ui::image("glow4")
                .color({0.7f, 0.6f, 1.0f, 0.22f})
                .radius(140)
                .passThrough()
                .at({0, 0}, {40, 420}, {280, 280}),
        });
}

UiNode TitleArt::title(float y) {
    const std::string product = engine::AppFacilities::productName();
    // y is the distance down from the top edge, hence the minus sign. The shadow comes before the
    // name so that it lies beneath, 4 units to the right and 6 lower.
    return ui::object("titleBlock")
        .passThrough()
        .at({0.5f, 1}, {0, -y}, {680, 200})
        .children({
            // A soft drop copy under the name makes it stand off the background.
            ui::label("productShadow")
                .text(product)
                .fontSize(100)
                .bold()
                .wrap(false)
                .color({0.45f, 0.25f, 0.75f, 0.28f})
                .at({0.5f, 1}, {4, -8}, {680, 120}),
            ui::label("productName")
                .text(product)
                .fontSize(100)
                .bold()
                .wrap(false)
                .textColor({0.98f, 0.36f, 0.52f, 1})
                .at({0.5f, 1}, {0, -2}, {680, 120}),
            // One line that shrinks for a longer translation.
            ui::label("subtitle")
                .key("home.subtitle")
                .fontSize(34)
                .bold()
                .wrap(false)
                .textTone(UiTone::Secondary)
                .at({0.5f, 1}, {0, -128}, {660, 50})
                .bestFit(24),
        });
}

UiNode TitleArt::pictureCard(const char* name, std::string_view sceneName, glm::vec2 anchor, glm::vec2 position,
                             float width) {
    engine::SpritePtr sprite = gemPicture(sceneName);
    // Height over width. For a card 440 wide the picture is 440 - 36 = 404 wide; at the fallback
    // of 1.25 it is 505 high and the card 541.
    const float aspect = sprite ? sprite->size().y / sprite->size().x : 1.25f;
    const float inset = 18;
    const float w = width - 2 * inset, h = w * aspect;
    return ui::panel(name)
        .passThrough()
        .at(anchor, position, {width, h + 2 * inset})
        .radius(26)
        .children({
            ui::image("picture").color({1, 1, 1, 1}).passThrough().stretch({inset, inset, inset, inset}).sprite(sprite),
        });
}

} // namespace game
