#include "game/effects/FinishCelebration.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Prefs.h"
#include "engine/render/Material.h"
#include "game/audio/AudioManager.h"
#include "game/board/CameraMovement.h"
#include "game/board/raycastingtoboard.h"
#include "game/state/PrefKeys.h"

namespace game {

namespace {

constexpr float kTau = 6.2831853f;
// Canvas heights a second squared the pieces fall with.
constexpr float kGravity = 1.15f;
// Where the two bursts start: the picture's lower corners above the card's ribbon, as shares
// of the layout's portrait column from its middle (a landscape window keeps them by the
// picture) and of the canvas's height.
constexpr glm::vec2 kLeftMouth{-0.45f, 0.42f};
constexpr glm::vec2 kRightMouth{0.45f, 0.42f};
constexpr float kColumnAspect = 720.0f / 1280.0f;

glm::vec4 shade(glm::vec4 c, float k) { return {glm::clamp(glm::vec3(c) * k, 0.0f, 1.0f), c.a}; }
glm::vec4 lift(glm::vec4 c, float k) { return {glm::mix(glm::vec3(c), glm::vec3(1.0f), k), c.a}; }

glm::vec2 turned(glm::vec2 p, float c, float s) { return {p.x * c - p.y * s, p.x * s + p.y * c}; }

} // namespace

std::vector<glm::vec4> FinishCelebration::colours() const {
    // The picture's own colours, the most saturated first, and the game's gold and white.
    std::vector<glm::vec4> out;
    if (raycastingtoboard* tip = raycastingtoboard::inScene())
        for (const engine::MaterialPtr& m : tip->materialsfordiamonds)
            if (m) out.push_back({glm::vec3(m->color()), 1.0f});
    auto saturation = [](glm::vec4 c) {
        const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
        return hi - lo + 0.2f * hi;
    };
    std::stable_sort(out.begin(), out.end(), [&](glm::vec4 a, glm::vec4 b) { return saturation(a) > saturation(b); });
    if (out.size() > 10) out.resize(10);
    out.push_back({1.0f, 0.76f, 0.27f, 1.0f});
    out.push_back({1.0f, 0.42f, 0.55f, 1.0f});
    out.push_back({1.0f, 1.0f, 1.0f, 1.0f});
    return out;
}

void FinishCelebration::makePieces() {
    const std::vector<glm::vec4> palette = colours();
    pieces_.clear();
    for (int side = 0; side < 2; ++side) {
        const float inward = side == 0 ? 1.0f : -1.0f;
        const glm::vec2 mouth = side == 0 ? kLeftMouth : kRightMouth;
        for (int i = 0; i < kGemsPerSide + kConfettiPerSide; ++i) {
            const bool gem = i < kGemsPerSide;
            Piece p;
            p.from = mouth + glm::vec2(engine::Random::range(-0.02f, 0.02f), engine::Random::range(-0.02f, 0.02f));
            // Up and in, in a fan from nearly straight up to well across the picture.
            const float angle = glm::radians(engine::Random::range(58.0f, 86.0f));
            const float speed = engine::Random::range(0.95f, 1.45f) * (gem ? 1.0f : 1.15f);
            p.velocity = {inward * std::cos(angle) * speed, std::sin(angle) * speed};
            p.drag = gem ? engine::Random::range(0.5f, 0.8f) : engine::Random::range(1.8f, 2.6f);
            p.size = gem ? engine::Random::range(0.02f, 0.03f) : engine::Random::range(0.012f, 0.018f);
            p.spin = engine::Random::range(-1.2f, 1.2f);
            p.turn = engine::Random::value();
            p.flutter = gem ? 0.0f : engine::Random::range(1.2f, 2.6f);
            p.color = palette[static_cast<size_t>(engine::Random::range(0, static_cast<int>(palette.size())))];
            pieces_.push_back(p);
        }
    }
}

void FinishCelebration::begin() {
    started_ = true;
    running_ = true;
    startedAt_ = now_ = engine::Time::time();
    endAt_ = startedAt_ + kDuration;
    fadeFrom_ = kFadeTime;
    makePieces();
    setVerticesDirty();
    // No chime for a player who has turned the effects down to nothing.
    const float volume =
        engine::Prefs::getFloat(PrefKeys::effectVolume, PrefKeys::floatDefault(PrefKeys::effectVolume));
    if (volume > 0.0f)
        if (AudioManager* audio = AudioManager::instance.get()) audio->Play(kSound);
}

void FinishCelebration::skip() {
    if (!running_) return;
    const float t = engine::Time::time();
    if (endAt_ - t <= kSkipTime) return;
    // The pieces fade from where they are, as bright as they are now.
    const float alphaNow = std::clamp((endAt_ - t) / fadeFrom_, 0.0f, 1.0f);
    endAt_ = t + kSkipTime * alphaNow;
    fadeFrom_ = kSkipTime;
}

void FinishCelebration::update() {
    if (!flight_)
        if (engine::GameObject* cam = engine::mainCamera()) flight_ = cam->getComponent<CameraMovement>();
    const float t = engine::Time::time();
    if (!started_) {
        if (!flight_) return;
        if (!armed_ && flight_->move) {
            armed_ = true;
            armedAt_ = t;
        }
        if (armed_ && (!flight_->move || t - armedAt_ >= kLatestStart)) begin();
        return;
    }
    if (!running_) return;
    // A press before the burst's own frame is the finish's, not a skip.
    if (engine::Input::state().pointerDown() && t > startedAt_) skip();
    now_ = t;
    if (now_ >= endAt_) {
        running_ = false;
        pieces_.clear();
    }
    setVerticesDirty();
}

void FinishCelebration::populateMesh(engine::UiMesh& mesh, const engine::UiRect& rect, float) {
    shown_ = 0;
    if (!running_ || pieces_.empty()) return;
    const float age = now_ - startedAt_;
    const float alpha = std::clamp((endAt_ - now_) / fadeFrom_, 0.0f, 1.0f);
    const float h = rect.height, w = rect.width;
    const float column = std::min(w, h * kColumnAspect);
    for (const Piece& p : pieces_) {
        const float e = 1.0f - std::exp(-p.drag * age);
        const float fall = kGravity / p.drag;
        // Linear drag under gravity, solved: the same path at any frame rate.
        glm::vec2 at{w * 0.5f + p.from.x * column + p.velocity.x * h * e / p.drag,
                     p.from.y * h + ((p.velocity.y + fall) * e / p.drag - fall * age) * h};
        const float angle = (p.turn + p.spin * age) * kTau;
        const float c = std::cos(angle), s = std::sin(angle);
        const float size = p.size * h;
        glm::vec4 col = p.color;
        col.a *= alpha * color().a;
        at += rect.min();
        if (at.y < rect.y - size || at.x < rect.x - size || at.x > rect.x + w + size) continue;
        auto v = [&](glm::vec2 local, glm::vec4 colour) {
            return engine::UiVertex{at + turned(local * size, c, s), {0, 0}, colour};
        };
        if (p.flutter == 0.0f) {
            // A cut gem: a light crown over a darker point, and a glint on the crown.
            const glm::vec4 crown = lift(col, 0.35f), girdle = col, point = shade(col, 0.62f);
            mesh.addQuad(v({-0.5f, 0.0f}, girdle), v({0.5f, 0.0f}, girdle), v({0.3f, 0.32f}, crown),
                         v({-0.3f, 0.32f}, crown), nullptr);
            mesh.addQuad(v({0.0f, -0.62f}, point), v({0.0f, -0.62f}, point), v({0.5f, 0.0f}, girdle),
                         v({-0.5f, 0.0f}, shade(col, 0.85f)), nullptr);
            const glm::vec4 glint{1.0f, 1.0f, 1.0f, col.a * 0.85f};
            mesh.addQuad(v({-0.2f, 0.12f}, glint), v({-0.04f, 0.12f}, glint), v({-0.08f, 0.26f}, glint),
                         v({-0.22f, 0.26f}, glint), nullptr);
        } else {
            // A strip of confetti flipping over as it flutters down: its width turns with it.
            const float flip = std::cos(p.flutter * age * kTau);
            const float half = 0.5f * std::max(0.08f, std::abs(flip));
            const glm::vec4 face = flip >= 0 ? col : shade(col, 0.75f);
            at.x += std::sin(p.flutter * 0.5f * age * kTau) * 0.012f * h;
            mesh.addQuad(v({-half, -0.9f}, face), v({half, -0.9f}, face), v({half, 0.9f}, face), v({-half, 0.9f}, face),
                         nullptr);
        }
        ++shown_;
    }
}

} // namespace game
