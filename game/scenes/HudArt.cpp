#include "game/scenes/HudArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <memory>

#include "engine/render/Texture.h"
#include "game/theme/HexColour.h"

namespace game {

namespace {

constexpr int kSize = 128;

/// Paints a square picture: `shade` gives the straight-alpha colour of each pixel centre in
/// 0..1 coordinates (y down); edges are smoothed by 4 samples a pixel.
engine::SpritePtr paint(const char* name, const std::function<glm::vec4(glm::vec2)>& shade) {
    auto tex = std::make_shared<engine::Texture>(kSize, kSize, engine::Texture::Format::Rgba8);
    uint8_t* px = tex->data();
    const float offs[4][2] = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            glm::vec4 acc(0.0f);
            for (const auto& o : offs) {
                glm::vec4 c = shade({(x + o[0]) / kSize, (y + o[1]) / kSize});
                acc += glm::vec4(glm::vec3(c) * c.a, c.a);
            }
            acc *= 0.25f;
            glm::vec3 rgb = acc.a > 0 ? glm::vec3(acc) / acc.a : glm::vec3(0.0f);
            uint8_t* p = px + (static_cast<size_t>(y) * kSize + x) * 4;
            for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>(std::clamp(rgb[i], 0.0f, 1.0f) * 255.0f + 0.5f);
            p[3] = static_cast<uint8_t>(std::clamp(acc.a, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    tex->markChanged();
    return std::make_shared<engine::Sprite>(name, tex);
}

/// Over: `top` laid on `under`.
glm::vec4 over(glm::vec4 under, glm::vec4 top) {
    float a = top.a + under.a * (1 - top.a);
    if (a <= 0) return glm::vec4(0.0f);
    glm::vec3 c = (glm::vec3(top) * top.a + glm::vec3(under) * under.a * (1 - top.a)) / a;
    return {c, a};
}

bool inRoundRect(glm::vec2 p, glm::vec2 lo, glm::vec2 hi, float r) {
    glm::vec2 q = glm::clamp(p, lo + r, hi - r);
    return glm::distance(p, q) <= r && p.x >= lo.x && p.y >= lo.y && p.x <= hi.x && p.y <= hi.y;
}

/// Inside the gem outline (a table above, a point below), centred at c, `w` wide.
bool inGem(glm::vec2 p, glm::vec2 c, float w) {
    glm::vec2 d = (p - c) / w;
    if (d.y < -0.28f || d.y > 0.42f) return false;
    if (d.y < -0.08f) return std::abs(d.x) <= 0.3f + (d.y + 0.28f) * 1.0f; // crown
    return std::abs(d.x) <= 0.5f * (0.42f - d.y) / 0.5f; // pavilion
}

/// A gift box, lid open when `open`, in `body` and `ribbon` colours.
glm::vec4 gift(glm::vec2 p, glm::vec4 body, glm::vec4 ribbon, bool open) {
    glm::vec4 c(0.0f);
    if (inRoundRect(p, {0.2f, 0.45f}, {0.8f, 0.88f}, 0.06f)) c = body;
    glm::vec2 lo = open ? glm::vec2(0.16f, 0.22f) : glm::vec2(0.14f, 0.32f);
    glm::vec2 hi = open ? glm::vec2(0.78f, 0.38f) : glm::vec2(0.86f, 0.46f);
    if (open) {
        // The lid tilted up to the left.
        glm::vec2 q = p - glm::vec2(0.47f, 0.3f);
        float a = 0.35f;
        q = {q.x * std::cos(a) - q.y * std::sin(a), q.x * std::sin(a) + q.y * std::cos(a)};
        if (inRoundRect(q + glm::vec2(0.47f, 0.3f), lo, hi, 0.05f)) c = over(c, body * glm::vec4(0.9f, 0.9f, 0.9f, 1));
    } else if (inRoundRect(p, lo, hi, 0.05f)) {
        c = over(c, body * glm::vec4(0.9f, 0.9f, 0.9f, 1));
    }
    if (std::abs(p.x - 0.5f) < 0.06f && p.y > (open ? 0.45f : 0.32f) && p.y < 0.88f) c = ribbon;
    if (!open) {
        // A bow on top.
        for (float s : {-1.0f, 1.0f}) {
            glm::vec2 b = (p - glm::vec2(0.5f + s * 0.1f, 0.24f)) / glm::vec2(0.12f, 0.08f);
            if (glm::dot(b, b) <= 1.0f) c = over(c, ribbon);
        }
    } else {
        // Sparkles rising from the open box.
        for (glm::vec2 s : {glm::vec2(0.5f, 0.18f), glm::vec2(0.68f, 0.1f), glm::vec2(0.34f, 0.08f)}) {
            glm::vec2 d = glm::abs(p - s);
            if (d.x * d.y < 0.0006f && d.x + d.y < 0.08f) c = over(c, hex(0xFFC145));
        }
    }
    return c;
}

} // namespace

engine::SpritePtr HudArt::coin() {
    static engine::SpritePtr s = paint("coin", [](glm::vec2 p) {
        float r = glm::distance(p, glm::vec2(0.5f));
        if (r > 0.47f) return glm::vec4(0.0f);
        // A darker rim, a bright face lit from the top left, a white gem in the middle.
        glm::vec4 c = r > 0.40f
                          ? hex(0xE0982A)
                          : glm::mix(hex(0xFFE07A), hex(0xF7B733), glm::clamp((p.x + p.y) * 0.7f - 0.2f, 0.0f, 1.0f));
        if (r > 0.40f && p.y < 0.5f) c = hex(0xF0A935);
        if (inGem(p, {0.5f, 0.52f}, 0.5f)) c = over(c, hex(0xFFFFFF, 0.92f));
        if (inGem(p, {0.5f, 0.52f}, 0.5f) && p.y > 0.47f && p.x > 0.5f) c = over(c, hex(0xFFF3C4, 0.9f));
        return c;
    });
    return s;
}

engine::SpritePtr HudArt::video() {
    static engine::SpritePtr s = paint("video", [](glm::vec2 p) {
        if (!inRoundRect(p, {0.06f, 0.18f}, {0.94f, 0.82f}, 0.16f)) return glm::vec4(0.0f);
        glm::vec4 c = glm::mix(hex(0xFF6B8B), hex(0xE8456A), p.y);
        // A play triangle pointing right.
        glm::vec2 d = p - glm::vec2(0.42f, 0.5f);
        if (d.x >= -0.08f && d.x <= 0.22f && std::abs(d.y) <= (0.22f - d.x) * 0.62f) c = hex(0xFFFFFF);
        return c;
    });
    return s;
}

engine::SpritePtr HudArt::feed() {
    static engine::SpritePtr s =
        paint("feed", [](glm::vec2 p) { return gift(p, hex(0x7C5CFF), hex(0xFFC145), false); });
    return s;
}

engine::SpritePtr HudArt::feedDown() {
    static engine::SpritePtr s =
        paint("feed_down", [](glm::vec2 p) { return gift(p, hex(0xB9B3C9), hex(0xE4E0EC), true); });
    return s;
}

} // namespace game
