/*
 * Derives tile, gem and digit colours from the board's palette and keeps the tile materials up to
 * date. The constructor builds one filled material per number; after that, lateUpdate() first
 * gives newly filled tiles theirs, then either pulses the current number's shared material or,
 * when the number has changed, repaints the old and new ones. Number n uses index n - 1 in each of
 * the lists.
 */
#include "game/board/BoardLook.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "game/board/TileNumber.h"
#include "game/board/raycastingtoboard.h"

namespace game {

BoardLook::BoardLook(std::vector<engine::MaterialPtr> tileMaterials, std::vector<glm::vec4> colours)
    : tileMaterials_(std::move(tileMaterials)), colours_(std::move(colours)) {
    // Named like the open tiles' materials: a tile's name always reads the same.
    const std::vector<glm::vec4> gems = distinctColours(colours_);
    // distinctColours() returns one gem colour per input in the same order, so gems[i] belongs to
    // colours_[i].
    for (size_t i = 0; i < colours_.size(); ++i)
        filledMaterials_.push_back(
            engine::Material::create(std::to_string(i + 1), filledTileColour(colours_[i], gems[i])));
}

glm::vec4 BoardLook::openTileColour(glm::vec4 colour) { return glm::mix(colour, glm::vec4(1.0f), 0.68f); }

glm::vec4 BoardLook::currentTileColour(glm::vec4 colour) { return glm::mix(colour, glm::vec4(1.0f), 0.12f); }

namespace {
float lightness(glm::vec4 c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
constexpr float kPulsePeriod = 1.6f;
// Undoes the sRGB curve, because a contrast ratio has to be taken on linear light; lightness()
// above skips this and only serves to rank or threshold colours.
float linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
} // namespace

// Keeps the pale open colour while the gem stands out from it by at least 2 to 1, otherwise
// darkens the tile to 55%. A white gem on a white tile has contrast 1, so that tile turns grey.
glm::vec4 BoardLook::filledTileColour(glm::vec4 colour, glm::vec4 gem) {
    const glm::vec4 pale = openTileColour(colour);
    if (contrast(gem, pale) >= 2.0f) return pale;
    return glm::vec4(glm::vec3(colour) * 0.55f, 1.0f);
}

float BoardLook::luminance(glm::vec4 c) {
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

float BoardLook::contrast(glm::vec4 a, glm::vec4 b) {
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

glm::vec4 BoardLook::digitColour(glm::vec4 swatch) {
    const glm::vec4 dark(0.0f, 0.0f, 0.0f, 1.0f), light(1.0f);
    return contrast(dark, swatch) >= contrast(light, swatch) ? dark : light;
}

glm::vec4 BoardLook::pulsedTileColour(glm::vec4 colour, float seconds, float strength) {
    glm::vec4 base = currentTileColour(colour);
    // A light colour has little room left to brighten, so it pulses towards a darker shade
    // instead.
    glm::vec4 accent =
        lightness(colour) > 0.7f ? glm::vec4(glm::vec3(colour) * 0.6f, 1.0f) : glm::mix(colour, glm::vec4(1.0f), 0.5f);
    // Runs from 0 at the start to 1 after 0.8 seconds and back, so a pulse begins exactly at the
    // plain current colour.
    float wave = 0.5f - 0.5f * std::cos(seconds * 6.2831853f / kPulsePeriod);
    return glm::mix(base, accent, strength * wave);
}

std::vector<glm::vec4> BoardLook::distinctColours(const std::vector<glm::vec4>& colours) {
    constexpr float kClose = 0.22f;
    std::vector<glm::vec4> out;
    for (size_t i = 0; i < colours.size(); ++i) {
        glm::vec4 c = glm::mix(colours[i], glm::vec4(1.0f), 0.06f);
        float nearest = 1e9f;
        size_t other = i;
        for (size_t j = 0; j < colours.size(); ++j) {
            if (j == i) continue;
            // Distances use the input colours, not the adjusted ones, so earlier results do not
            // influence later ones.
            float d = glm::distance(glm::vec3(colours[i]), glm::vec3(colours[j]));
            if (d < nearest) nearest = d, other = j;
        }
        if (other != i && nearest < kClose) {
            // The closer the pair, the harder the push: a distance of 0.12 gives (0.22 - 0.12) *
            // 1.2 = 0.12, and identical colours give 0.264.
            float push = (kClose - nearest) * 1.2f;
            // Equal lightness is settled by index, so two identical colours move apart instead of
            // both going the same way.
            bool lighter = lightness(colours[i]) > lightness(colours[other]) ||
                           (lightness(colours[i]) == lightness(colours[other]) && i > other);
            c = lighter ? glm::mix(c, glm::vec4(1.0f), push) : glm::vec4(glm::vec3(c) * (1.0f - push), 1.0f);
        }
        out.push_back(c);
    }
    return out;
}

// Relies on the gem list growing only at its end, and on a gem already being a child of its tile
// when it is listed: an entry passed over here is not looked at again.
void BoardLook::settleFilledTiles(const raycastingtoboard& ray) {
    // Only the gems placed since the last frame.
    for (; settled_ < ray.pineddiamondList.size(); ++settled_) {
        engine::GameObject* gem = ray.pineddiamondList[settled_].get();
        engine::Transform* tile = gem ? gem->transform().parent() : nullptr;
        auto* r = tile ? tile->gameObject()->getComponent<engine::MeshRenderer>() : nullptr;
        int number = tile ? TileNumber::parse(tile->gameObject()->name()) : 0;
        if (r && number >= 1 && static_cast<size_t>(number) <= filledMaterials_.size())
            r->setSharedMaterial(filledMaterials_[static_cast<size_t>(number - 1)]);
    }
}

void BoardLook::lateUpdate() {
    raycastingtoboard* ray = raycastingtoboard::inScene();
    if (ray) settleFilledTiles(*ray);
    int current = ray ? ray->presentdiamond : 0;
    if (current == shown_) {
        pulse_ += engine::Time::deltaTime();
        // With no current number this wraps to a huge index, which the bounds checks below reject.
        size_t i = static_cast<size_t>(current - 1);
        const bool few = ray && ray->highestnumberonboard && i < ray->highestnumberonboard->size() &&
                         (*ray->highestnumberonboard)[i] <= kFewLeft;
        if (current >= 1 && i < tileMaterials_.size() && i < colours_.size() && tileMaterials_[i])
            tileMaterials_[i]->setColor(pulsedTileColour(colours_[i], pulse_, few ? kStrongPulse : kPulse));
        return;
    }
    pulse_ = 0;
    // One material per number: recolouring it recolours all its tiles at once.
    auto paint = [&](int number, bool isCurrent) {
        size_t i = static_cast<size_t>(number - 1);
        if (number < 1 || i >= tileMaterials_.size() || i >= colours_.size() || !tileMaterials_[i]) return;
        tileMaterials_[i]->setColor(isCurrent ? currentTileColour(colours_[i]) : openTileColour(colours_[i]));
    };
    // The old number goes back to its open colour, which also clears whatever pulse shade it was
    // left in; a number below 1 is ignored by paint().
    paint(shown_, false);
    paint(current, true);
    shown_ = current;
}

} // namespace game
