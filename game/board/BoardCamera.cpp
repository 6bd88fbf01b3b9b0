#include "game/board/BoardCamera.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/board/penmovement.h"

namespace game {

namespace {

// The pencil model's length in its own space (see BoardArt::addPenModel), and its length on
// screen as a share of the view's width.
constexpr float kPencilModelLength = 5.07f;
constexpr float kPencilShare = 0.27f;
// Reference pixels kept clear at the sides of the whole board.
constexpr float kSideMargin = 18.0f;

glm::vec2 screenSize() {
    glm::ivec2 s = engine::Renderer::current().screenSize();
    return {static_cast<float>(std::max(s.x, 1)), static_cast<float>(std::max(s.y, 1))};
}

float referenceScale(glm::vec2 screen) { return std::min(screen.x / 720.0f, screen.y / 1280.0f); }

/// The part of the window the whole board is framed in: above the palette, below the HUD.
struct Region {
    glm::vec2 lo, hi;
};

Region boardRegion(glm::vec2 screen) {
    float r = referenceScale(screen);
    return {{kSideMargin * r, BoardCamera::kBottomMargin * r},
            {screen.x - kSideMargin * r, screen.y - BoardCamera::kTopMargin * r}};
}

} // namespace

BoardCamera::BoardCamera(float minX, float maxX, float minZ, float maxZ, float pitch)
    : minX_(minX), maxX_(maxX), minZ_(minZ), maxZ_(maxZ), pitch_(pitch) {}

glm::vec3 BoardCamera::forward() const {
    float p = glm::radians(kPitchDegrees);
    return {0.0f, -std::sin(p), std::cos(p)};
}

glm::mat4 BoardCamera::viewProjection(glm::vec3 position) const {
    engine::Camera* cam = gameObject()->getComponent<engine::Camera>();
    glm::vec2 s = screenSize();
    glm::quat rot = glm::angleAxis(glm::radians(kPitchDegrees), glm::vec3(1, 0, 0));
    glm::mat4 world = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rot);
    glm::mat4 view = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(world);
    glm::mat4 proj =
        cam ? cam->projectionMatrix(s.x / s.y) : glm::perspective(glm::radians(45.0f), s.x / s.y, 0.3f, 1000.0f);
    return proj * view;
}

glm::vec2 BoardCamera::project(const glm::mat4& viewProj, glm::vec3 world) const {
    glm::vec4 clip = viewProj * glm::vec4(world, 1.0f);
    if (clip.w <= 1e-6f) return glm::vec2(1e9f);
    glm::vec2 ndc = glm::vec2(clip) / clip.w;
    glm::vec2 s = screenSize();
    return (ndc * 0.5f + 0.5f) * s;
}

glm::vec3 BoardCamera::planePoint(glm::vec2 screen) const {
    glm::vec3 position = aim_ - forward() * (wholeDistance_ / zoom_);
    glm::mat4 inv = glm::inverse(viewProjection(position));
    glm::vec2 ndc = screen / screenSize() * 2.0f - 1.0f;
    glm::vec4 a = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 b = inv * glm::vec4(ndc, 1.0f, 1.0f);
    glm::vec3 from = glm::vec3(a) / a.w, to = glm::vec3(b) / b.w;
    glm::vec3 dir = to - from;
    if (std::abs(dir.y) < 1e-9f) return aim_;
    float t = -from.y / dir.y;
    glm::vec3 p = from + dir * std::max(t, 0.0f);
    return {p.x, 0.0f, p.z};
}

void BoardCamera::frameWhole() {
    const glm::vec2 screen = screenSize();
    framedFor_ = screen;
    const Region region = boardRegion(screen);
    const glm::vec3 corners[4] = {{minX_, 0, minZ_}, {maxX_, 0, minZ_}, {minX_, 0, maxZ_}, {maxX_, 0, maxZ_}};
    const float midX = (minX_ + maxX_) * 0.5f, midZ = (minZ_ + maxZ_) * 0.5f;
    const float depth = std::max(maxZ_ - minZ_, maxX_ - minX_);
    const float targetY = (region.lo.y + region.hi.y) * 0.5f;

    // For a distance, the aim that centres the board vertically in the region, and whether
    // the board then fits it.
    auto centred = [&](float distance, glm::vec3& aim) {
        float lo = midZ - 2 * depth - distance, hi = midZ + 2 * depth + distance;
        for (int i = 0; i < 60; ++i) {
            aim = {midX, 0.0f, (lo + hi) * 0.5f};
            glm::mat4 vp = viewProjection(aim - forward() * distance);
            float top = -1e9f, bottom = 1e9f;
            for (const auto& c : corners) {
                glm::vec2 p = project(vp, c);
                top = std::max(top, p.y);
                bottom = std::min(bottom, p.y);
            }
            // Moving the aim away moves the board down the screen.
            if ((top + bottom) * 0.5f > targetY) lo = aim.z;
            else hi = aim.z;
        }
        glm::mat4 vp = viewProjection(aim - forward() * distance);
        for (const auto& c : corners) {
            glm::vec2 p = project(vp, c);
            if (p.x < region.lo.x || p.x > region.hi.x || p.y < region.lo.y || p.y > region.hi.y) return false;
        }
        return true;
    };
    float near = 0.05f, far = 50.0f * depth + 10.0f;
    glm::vec3 aim{midX, 0.0f, midZ};
    for (int i = 0; i < 50; ++i) {
        float mid = (near + far) * 0.5f;
        if (centred(mid, aim)) far = mid;
        else near = mid;
    }
    centred(far, aim);
    wholeDistance_ = far;
    wholeAim_ = aim;

    // The closest view shows a tile kCloseTilePixels wide in the middle of the view.
    engine::Camera* cam = gameObject()->getComponent<engine::Camera>();
    float halfV = glm::radians((cam ? cam->fieldOfView() : 45.0f) * 0.5f);
    float halfH = std::atan(std::tan(halfV) * screen.x / screen.y);
    float tilesAcross = std::max(1.0f, screen.x / kCloseTilePixels);
    float closest = tilesAcross * pitch_ * 0.5f / std::tan(halfH);
    maxZoom_ = std::max(1.0f, wholeDistance_ / closest);
    zoom_ = std::clamp(zoom_, 1.0f, maxZoom_);
    aim_ = clampAim(zoom_ > 1.0f ? aim_ : wholeAim_);
}

glm::vec3 BoardCamera::clampAim(glm::vec3 a) const {
    if (zoom_ <= 1.0f) return wholeAim_;
    // The farther in, the closer to the board's edges the middle of the view may go (all the
    // way from half again the whole view's size); at the whole view it is the whole view's own.
    float f = std::min(1.0f, 3.0f * (1.0f - 1.0f / zoom_));
    float x = std::clamp(a.x, wholeAim_.x - f * std::max(0.0f, wholeAim_.x - minX_),
                         wholeAim_.x + f * std::max(0.0f, maxX_ - wholeAim_.x));
    float z = std::clamp(a.z, wholeAim_.z - f * std::max(0.0f, wholeAim_.z - minZ_),
                         wholeAim_.z + f * std::max(0.0f, maxZ_ - wholeAim_.z));
    return {x, 0.0f, z};
}

void BoardCamera::zoomAbout(glm::vec2 screen, float factor) {
    if (!(factor > 0.0f)) return;
    gliding_ = false;
    focusing_ = false;
    glm::vec3 p = planePoint(screen);
    float next = std::clamp(zoom_ * factor, 1.0f, maxZoom_);
    float k = zoom_ / next;
    aim_ = p + (aim_ - p) * k;
    aim_.y = 0.0f;
    zoom_ = next;
    aim_ = clampAim(aim_);
}

void BoardCamera::pan(glm::vec2 from, glm::vec2 to) {
    if (from == to) return;
    gliding_ = false;
    focusing_ = false;
    aim_ = clampAim(aim_ + (planePoint(from) - planePoint(to)));
}

void BoardCamera::showWhole() {
    gliding_ = true;
    focusing_ = false;
}

void BoardCamera::bringIntoView(glm::vec3 world) {
    if (zoom_ <= 1.0f) return;
    gliding_ = false;
    focusing_ = true;
    focus_ = {world.x, 0.0f, world.z};
}

void BoardCamera::viewRegion(glm::vec2& lo, glm::vec2& hi) const {
    const Region r = boardRegion(screenSize());
    lo = r.lo;
    hi = r.hi;
}

bool BoardCamera::inView(glm::vec3 world) const {
    const Region r = boardRegion(screenSize());
    glm::vec3 position = aim_ - forward() * (wholeDistance_ / zoom_);
    glm::vec2 p = project(viewProjection(position), world);
    return p.x >= r.lo.x && p.x <= r.hi.x && p.y >= r.lo.y && p.y <= r.hi.y;
}

void BoardCamera::start() {
    pen_ = engine::find("pen");
    tip_ = engine::find("pen tip");
    pencil_ = engine::find("pen/pen model");
    frameWhole();
    if (tip_) lastPen_ = tip_->transform().position();
    place();
    tellInput();
}

void BoardCamera::handleInput() {
    const engine::InputState& in = engine::Input::state();
    const glm::vec2 screen = screenSize();
    const glm::vec2 pointer = in.pointerPosition();
    const bool inWindow = pointer.x >= 0 && pointer.y >= 0 && pointer.x <= screen.x && pointer.y <= screen.y;
    const Region region = boardRegion(screen);
    const glm::vec2 about = inWindow ? pointer : (region.lo + region.hi) * 0.5f;

    if (in.wheel() != 0.0f && !in.pointerOverInterface()) zoomAbout(pointer, std::pow(kZoomStep, in.wheel()));
    using namespace engine::keys;
    if (in.keyDown(Plus) || in.keyDown(Equals) || in.keyDown(KeypadPlus)) zoomAbout(about, kZoomStep);
    if (in.keyDown(Minus) || in.keyDown(KeypadMinus)) zoomAbout(about, 1.0f / kZoomStep);
    if (in.keyDown(Zero) || in.keyDown(KeypadZero)) showWhole();
    if (in.doubleClick() && !in.pointerClaimed()) showWhole();
    // The arrows move the view a fifth of the board's part of the window.
    const glm::vec2 centre = (region.lo + region.hi) * 0.5f;
    const glm::vec2 step = (region.hi - region.lo) * kKeyPanShare;
    if (in.keyDown(Left)) pan(centre - glm::vec2(step.x, 0), centre);
    if (in.keyDown(Right)) pan(centre + glm::vec2(step.x, 0), centre);
    if (in.keyDown(Up)) pan(centre + glm::vec2(0, step.y), centre);
    if (in.keyDown(Down)) pan(centre - glm::vec2(0, step.y), centre);

    // Two fingers: the pinch zooms about their middle, and the middle's movement pans.
    const auto& touches = in.touches();
    if (touches.size() >= 2) {
        glm::vec2 a = touches[0].position, b = touches[1].position;
        glm::vec2 pa = a - touches[0].delta, pb = b - touches[1].delta;
        glm::vec2 mid = (a + b) * 0.5f, was = (pa + pb) * 0.5f;
        pan(was, mid);
        float before = glm::length(pa - pb), now = glm::length(a - b);
        if (before > 1.0f && now > 1.0f) zoomAbout(mid, now / before);
    }

    // The right button drags the board.
    if (in.secondaryHeld()) {
        if (secondaryWas_) pan(lastSecondary_, pointer);
        lastSecondary_ = pointer;
        secondaryWas_ = true;
    } else {
        secondaryWas_ = false;
    }
}

void BoardCamera::followPen() {
    if (!tip_ || !tip_->activeInHierarchy()) return;
    glm::vec3 at = tip_->transform().position();
    bool moved = glm::distance(at, lastPen_) > 1e-6f;
    lastPen_ = at;
    if (!moved || zoom_ <= 1.0f || gliding_) return;
    if (pen_)
        if (auto* move = pen_->getComponent<penmovement>(); move && move->underPointer) return;
    // Keep the pen inside the middle of the view, gliding most of the way in a quarter second.
    const Region region = boardRegion(screenSize());
    glm::vec2 size = region.hi - region.lo;
    glm::vec2 lo = region.lo + size * 0.2f, hi = region.hi - size * 0.2f;
    glm::vec3 position = aim_ - forward() * (wholeDistance_ / zoom_);
    glm::vec2 s = project(viewProjection(position), {at.x, 0.0f, at.z});
    glm::vec2 inside = glm::clamp(s, lo, hi);
    if (s == inside) return;
    glm::vec3 want = clampAim(aim_ + (planePoint(s) - planePoint(inside)));
    float k = 1.0f - std::exp(-8.0f * engine::Time::deltaTime());
    aim_ = clampAim(aim_ + (want - aim_) * k);
}

void BoardCamera::lateUpdate() {
    if (screenSize() != framedFor_) frameWhole();
    handleInput();
    if (gliding_) {
        float k = 1.0f - std::exp(-10.0f * engine::Time::deltaTime());
        zoom_ = std::exp(std::log(zoom_) * (1.0f - k));
        aim_ = clampAim(glm::mix(aim_, wholeAim_, k));
        if (zoom_ < 1.002f && glm::distance(aim_, wholeAim_) < pitch_ * 0.02f) {
            zoom_ = 1.0f;
            aim_ = wholeAim_;
            gliding_ = false;
        }
    }
    if (focusing_) {
        float k = 1.0f - std::exp(-10.0f * engine::Time::deltaTime());
        glm::vec3 want = clampAim(focus_);
        aim_ = clampAim(glm::mix(aim_, want, k));
        if (glm::distance(aim_, want) < pitch_ * 0.05f) {
            aim_ = want;
            focusing_ = false;
        }
    } else {
        followPen();
    }
    place();
    tellInput();
}

void BoardCamera::place() {
    float distance = wholeDistance_ / zoom_;
    transform().setPosition(aim_ - forward() * distance);
    transform().setLocalEulerAngles({kPitchDegrees, 0.0f, 0.0f});
    if (engine::Camera* cam = gameObject()->getComponent<engine::Camera>()) {
        cam->setNearClipPlane(std::min(0.3f, distance * 0.05f));
        cam->setFarClipPlane(distance * 20.0f + 50.0f);
    }
    // The pencil keeps its size on screen, however big the tiles are, and follows the
    // layout's scale rather than the window's width (a landscape window would make it giant).
    if (pencil_ && pen_) {
        engine::Camera* cam = gameObject()->getComponent<engine::Camera>();
        glm::vec2 s = screenSize();
        float halfV = glm::radians((cam ? cam->fieldOfView() : 45.0f) * 0.5f);
        float layoutWidth = 720.0f * referenceScale(s);
        float seenWidth = 2.0f * distance * std::tan(halfV) * layoutWidth / s.y;
        float penScale = std::max(pen_->transform().lossyScale().x, 1e-6f);
        float k = kPencilShare * seenWidth / (kPencilModelLength * penScale);
        pencil_->transform().setLocalScale(glm::vec3(k));
    }
}

void BoardCamera::tellInput() {
    // How many reference pixels on screen one world unit at the pen tip spans, across and in
    // depth; the axes then move the pen tip as far on screen as the finger.
    glm::vec3 at = tip_ ? tip_->transform().position() : aim_;
    glm::mat4 vp = viewProjection(aim_ - forward() * (wholeDistance_ / zoom_));
    constexpr float step = 0.01f;
    glm::vec2 o = project(vp, at), x = project(vp, at + glm::vec3(step, 0, 0)),
              z = project(vp, at + glm::vec3(0, 0, step));
    float r = referenceScale(screenSize());
    float perUnitX = std::abs(x.x - o.x) / step / r, perUnitZ = std::abs(z.y - o.y) / step / r;
    float speed = 12.0f;
    if (pen_)
        if (auto* move = pen_->getComponent<penmovement>(); move && move->speed > 0) speed = move->speed;
    // The pen moves axis × speed × frame time world units a frame, which should be the
    // finger's pixels / perUnit. The axes are per frame, so the frame time (smoothed) enters
    // too: at a steady 60 frames a second it is 1/60, and a slower machine keeps the same feel.
    frameTime_ += (std::clamp(engine::Time::deltaTime(), 1.0f / 240.0f, 0.1f) - frameTime_) * 0.2f;
    auto zoomFor = [&](float perUnit) {
        return std::max(1e-3f, engine::InputState::kAxisSensitivity * perUnit * speed * frameTime_);
    };
    engine::Input::setViewZoom({zoomFor(perUnitX), zoomFor(perUnitZ)});
}

} // namespace game
